// qt-window-floor
//
// The least a program with a Qt Widgets main window does before the window shows: the
// toolkit's start and an empty main window of the player's size. bench/performance-table
// times it beside the player's start, as the floor that no window of this toolkit gets
// under on the same display.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 480);
    window.show();
    return app.exec();
}
