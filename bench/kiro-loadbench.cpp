// kiro-loadbench FILE [MODE]
//
// Starts the player's main window offscreen with the real outside world (file tests,
// settings store, player control, message boxes, pointer) and a settings folder of its
// own, names FILE on its command line and runs the last start-up step as the program
// does: search-file processing of FILE (a search file is searched, to its end, a plain
// list is appended), then the list view's layout and paint. Prints
//   <entries> entries in <ms> ms
// When MODE (1 to 3) is given, then runs that Show command from the Options menu (which
// re-derives every display name, sorts the list and lays it out again) and prints
//   mode <MODE> in <ms> ms
// The times cover the window's work after it was built (a search file's first search has
// been walking since before, as in the program); the process as a whole is what
// bench/kiro-loadbench-compare and bench/performance-table measure.

#include "windows/mainwindow/frmmain.h"
#include "app/realoutside.h"
#include "app/startupsearch.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Counts the paints of the widget it watches.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets the window finish what the last step queued (layout, expose) and paints the
// list's visible part, as the first frame after the step shows it: the loop paints it
// when the step asked for that, and it is painted here otherwise, never twice.
void settle(QListView *list, const PaintCount &count)
{
    const int before = count.paints;
    QCoreApplication::processEvents();
    if (count.paints == before)
        list->viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kiro-loadbench FILE [MODE]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings store is read when the window starts: never the user's own.
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        std::fprintf(stderr, "kiro-loadbench: no temporary folder for the settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    // Nor the user's tag cache: the window reads the tags of what it loads.
    qputenv("XDG_CACHE_HOME", (settingsFolder.path() + QStringLiteral("/cache")).toLocal8Bit());

    // As the program does: a search file's first search walks while the window starts.
    const std::unique_ptr<kiro::SearchAhead> searchAhead = kiro::searchAheadFor({QFile::decodeName(argv[1])});
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString file = arguments.value(1);
    const QString mode = arguments.value(2);

    kiro::RealOutside outside;
    kiro::MainWindowContext context = outside.context({file}, false);
    context.searchAhead = searchAhead.get();
    kiro::frmMain window(context);
    if (!window.startupFileExists()) {
        std::fprintf(stderr, "kiro-loadbench: %s not found\n", qPrintable(file));
        return 1;
    }
    auto *list = window.findChild<QListView *>(QStringLiteral("LV"));
    PaintCount paints;
    list->viewport()->installEventFilter(&paints);
    window.show();
    settle(list, paints);

    QElapsedTimer timer;
    timer.start();
    window.processStartupFile();
    // A search that outlasts the start-up step goes on from the event loop, with the
    // window disabled until it ends.
    while (!window.isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (searchAhead)
        searchAhead->stop();
    settle(list, paints);
    std::printf("%d entries in %lld ms\n", window.playList().count(), timer.elapsed());

    if (!mode.isEmpty()) {
        QAction *show = window.findChild<QAction *>(QStringLiteral("mnuShow") + mode);
        if (!show) {
            std::fprintf(stderr, "kiro-loadbench: MODE is 1, 2 or 3\n");
            return 2;
        }
        timer.restart();
        show->trigger();
        settle(list, paints);
        std::printf("mode %s in %lld ms\n", qPrintable(mode), timer.elapsed());
    }
    std::fflush(stdout);
    return 0;
}
