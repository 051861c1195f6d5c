// The yardstick for start-up: a bare Qt Widgets program that shows one empty dialog.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Bare");
    dialog.resize(400, 200);
    return dialog.exec();
}
