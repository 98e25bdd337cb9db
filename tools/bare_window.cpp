// bare_window: the least a Qt Widgets program does to show a window, for tools/measure-startup
// to set the game's start-up time and memory against on the same machine in the same run.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.resize(485, 415);
    window.show();
    return app.exec();
}
