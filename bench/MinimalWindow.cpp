// The floor for the start-up benchmark: a Qt Widgets program that maps one window.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("MinimalWindow"));
    window.resize(320, 332);
    window.show();
    return application.exec();
}
