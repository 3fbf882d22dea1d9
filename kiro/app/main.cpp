#include "app/realoutside.h"
#include "app/startupsearch.h"
#include "logic/mainwindow/commandline.h"
#include "logic/mainwindow/commandlinerequest.h"
#include "logic/mainwindow/instancestart.h"
#include "outside/desktop/fontwarmup.h"
#include "outside/instance/dbusinstancechannel.h"
#include "outside/instance/realpathfacts.h"
#include "windows/mainwindow/frmmain.h"

#include <QApplication>
#include <QDir>

#include <clocale>

namespace {

// A start with media files only (a file manager's "Open with", a double click) gives them
// to the player that already runs and ends. Runs before the toolkit opens the display:
// the hand-over needs an event dispatcher and the bus, nothing more. True when a running
// player took the files.
bool handOverToRunningPlayer(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const kiro::InstanceStart start = kiro::decideInstanceStart(arguments, QDir::currentPath(), kiro::realPathFacts);
    if (start.route != kiro::InstanceStart::Route::HandOver)
        return false;
    int coreArgc = 1;
    char *coreArgv[] = {argv[0], nullptr};
    const QCoreApplication core(coreArgc, coreArgv);
    // A connection of its own, closed before the application object goes, so that the
    // player started after a failed hand-over opens its bus afresh.
    const QString connectionName = QStringLiteral("tonvella-hand-over");
    bool taken = false;
    {
        kiro::DBusInstanceChannel channel(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
        taken = channel.handOver(start.files);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return taken;
}

} // namespace

int main(int argc, char **argv)
{
    // Help and version are answered before the application object exists: they need no
    // display and should come back at once.
    if (kiro::answerCommandLine(argc, argv, stdout))
        return 0;
    if (handOverToRunningPlayer(argc, argv))
        return 0;
    // The toolkit sets the locale as it starts; set here, before the threads below start,
    // fontconfig's and the walk's reads of it never race with that write.
    std::setlocale(LC_ALL, "");
    // From here on a window is shown: its fonts load beside the toolkit's start.
    const kiro::FontWarmup fonts;
    // Files named like toolkit options ("-reverse") stay files: the toolkit never sees them.
    kiro::CommandLine commandLine(argc, argv);
    // Named before the toolkit has taken its options out: with one given, the walk is
    // most likely of no search asked for, and is then dropped unseen.
    const std::unique_ptr<kiro::SearchAhead> searchAhead = kiro::searchAheadFor(commandLine.programArguments());
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());

    kiro::RealOutside outside;
    const QStringList arguments = commandLine.programArguments();

    // The window takes the player's widget over and is destroyed before the player.
    kiro::MainWindowContext context = outside.context(arguments, true);
    context.searchAhead = searchAhead.get();
    kiro::frmMain window(context);
    outside.adopt(&window);
    window.show();
    window.processStartupFile();
    if (searchAhead)
        searchAhead->stop();
    // Closed while the start-up file was open (Quit from the desktop during its message
    // box): the loop that closing the last window would have ended has not begun.
    if (window.hasClosed())
        return 0;
    return app.exec();
}
