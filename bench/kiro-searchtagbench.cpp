// kiro-searchtagbench FOLDER
//
// The tags of a folder just searched, as the user waits for them: the player's main window
// offscreen with the real outside world (the tag reading processes and the tag cache in
// $XDG_CACHE_HOME/tonvella/, kept between runs so that later runs find it warm), showing
// titles, searches FOLDER and its subfolders for media files through a search file, then
// lets the event loop run until every entry of the list shows the title its tags give.
// Prints
//   <entries> entries, <titled> titled, in <ms> ms
// timed from the start of the search. bench/performance-table sets it beside Audacious
// adding the same folder.

#include "windows/mainwindow/frmmain.h"
#include "app/realoutside.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Every entry's tags are known, and each entry with a title shows it: the list has caught up.
bool allTitlesShown(kiro::frmMain &window, int &titled)
{
    const kiro::PlayList &list = window.playList();
    const kiro::TagsView tags = list.tags();
    titled = 0;
    // The cheap test first: the poll must not take the time it measures.
    if (!tags || tags.size() < list.rowCount())
        return false;
    for (int row = 0; row < list.rowCount(); ++row) {
        const std::optional<kiro::TagInfo> known = tags.find(list.Path(row));
        if (!known)
            return false;
        if (known->title.isEmpty())
            continue;
        if (!list.data(list.index(row), Qt::DisplayRole).toString().contains(known->title))
            return false;
        ++titled;
    }
    return list.rowCount() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiro-searchtagbench FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        std::fprintf(stderr, "kiro-searchtagbench: no temporary folder\n");
        return 1;
    }
    // The settings are never the user's; the tag cache is whatever XDG_CACHE_HOME names.
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    const QString search = settingsFolder.filePath(QStringLiteral("folder.kiro"));
    {
        QFile file(search);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "kiro-searchtagbench: cannot write %s\n", qPrintable(search));
            return 1;
        }
        file.write(QStringLiteral("SearchFile=Yes\r\nSearches=1\r\nSearch1=%1\r\n"
                                  "Filter1=*.mp3;*.flac;*.ogg;*.m4a;*.wav;*.opus\r\n")
                       .arg(QString::fromLocal8Bit(argv[1]))
                       .toUtf8());
    }

    QApplication app(argc, argv);
    kiro::RealOutside outside;
    kiro::frmMain window(outside.context({search}, false));
    window.show();
    QCoreApplication::processEvents();
    if (QAction *titles = window.findChild<QAction *>(QStringLiteral("mnuShow4")))
        titles->trigger();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    int titled = 0;
    QTimer poll;
    poll.setInterval(2);
    // The time is the poll's start: the list showed every title then, and the poll's own
    // look at 2,000 entries is no work of the player's.
    qint64 ms = -1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const qint64 at = timer.elapsed();
        if (allTitlesShown(window, titled) || at > 60000) {
            ms = at;
            app.quit();
        }
    });
    window.processStartupFile();
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        std::fprintf(stderr, "search returned after %lld ms with %d entries\n", timer.elapsed(), window.playList().count());
    poll.start();
    app.exec();
    std::printf("%d entries, %d titled, in %lld ms\n", window.playList().count(), titled, ms);
    std::fflush(stdout);
    return titled > 0 ? 0 : 1;
}
