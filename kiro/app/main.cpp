#include "app/realoutside.h"
#include "logic/mainwindow/commandline.h"
#include "windows/mainwindow/frmmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Help and version are answered before the application object exists: they need no
    // display and should come back at once.
    if (kiro::answerCommandLine(argc, argv, stdout))
        return 0;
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
