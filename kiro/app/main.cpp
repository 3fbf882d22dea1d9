#include "app/realoutside.h"
#include "logic/mainwindow/commandline.h"
#include "logic/mainwindow/commandlinerequest.h"
#include "windows/mainwindow/frmmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Help and version are answered before the application object exists: they need no
    // display and should come back at once.
    if (kiro::answerCommandLine(argc, argv, stdout))
        return 0;
    // Files named like toolkit options ("-reverse") stay files: the toolkit never sees them.
    kiro::CommandLine commandLine(argc, argv);
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());

    kiro::RealOutside outside;
    const QStringList arguments = commandLine.programArguments();

    // The window takes the player's widget over and is destroyed before the player.
    kiro::frmMain window(outside.context(arguments, true));
    outside.adopt(&window);
    window.show();
    window.processStartupFile();
    // Closed while the start-up file was open (Quit from the desktop during its message
    // box): the loop that closing the last window would have ended has not begun.
    if (window.hasClosed())
        return 0;
    return app.exec();
}
