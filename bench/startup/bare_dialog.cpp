// The yardstick for start-up: a bare Qt Widgets program that shows one empty dialog. With
// --label it shows one Japanese line as well, in the Japanese face Debian installs for the dialogs,
// named plainly as a simple program would: that shows how much of the start-up is the price of any
// Japanese text before the window appears.
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Bare");
    dialog.resize(400, 200);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        QFont font;
        font.setFamily(QStringLiteral("IPAPGothic"));
        font.setPointSize(10);
        dialog.setFont(font);
        auto* label =
            new QLabel(QString::fromUtf8("計算期間: 1998年06月01日～1998年06月30日"), &dialog);
        label->move(10, 10);
    }
    return dialog.exec();
}
