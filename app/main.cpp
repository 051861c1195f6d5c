#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, "Dialtally", QString::fromUtf8("画面は準備中です。"));
    return 0;
}
