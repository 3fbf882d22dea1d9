#include "windows/mainwindow/frmmain.h"
#include "app/realoutside.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    kiro::RealOutside outside;
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    // The window takes the player's widget over and is destroyed before the player.
    kiro::frmMain window(outside.context(arguments, true));
    outside.adopt(&window);
    window.show();
    window.processStartupFile();
    return app.exec();
}
