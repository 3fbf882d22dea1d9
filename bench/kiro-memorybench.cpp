// kiro-memorybench FOLDER [COUNT]
//
// What a list with tags costs in memory: the player's main window offscreen with the real
// outside world, its settings of its own and its tag cache in FOLDER/cache/tonvella/,
// loads FOLDER/list.m3u (COUNT tiny files below FOLDER/files, 100,000 unless told) and
// lets the event loop run until every entry's tags are known, then a few seconds more.
// Prints
//   <entries> entries, empty <kB> kB, filled <kB> kB, <kB> kB per entry
// from the resident set of the process before the list was loaded and after it settled.
// On the first run (no FOLDER/list.m3u yet) a child process writes the files, the list
// and the cache, each file's tags in it under the file's size and time, so that the
// scanner takes them all from the cache, as after an earlier run of the player.

#include "windows/mainwindow/frmmain.h"
#include "app/realoutside.h"
#include "outside/tags/sqlitetagcache.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const kWords[] = {"Love", "Night", "Blue", "Dance", "River", "Song", "Fire", "Dream",
                              "Heart", "Road", "Rain", "Star", "Moon", "Gold", "Light"};

// Words picked by `seed`, as titles go: two to four of them.
QString words(unsigned seed)
{
    QString text;
    const unsigned n = 2 + seed % 3;
    for (unsigned k = 0; k < n; ++k) {
        seed = seed * 1103515245u + 12345u;
        if (k)
            text += u' ';
        text += QLatin1String(kWords[(seed >> 16) % std::size(kWords)]);
    }
    return text;
}

// The files, the list and the warm cache; false when any cannot be written.
bool makeInputs(const QString &folder, int count)
{
    const QString list = folder + QStringLiteral("/list.m3u");
    QFile out(list + QStringLiteral(".part"));
    if (!QDir().mkpath(folder + QStringLiteral("/cache/tonvella")) || !out.open(QIODevice::WriteOnly))
        return false;
    std::vector<kiro::CachedTags> rows;
    rows.reserve(size_t(count));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Fifty tracks an album, four albums an artist: folders shared as in a real library.
    for (int i = 0; i < count; ++i) {
        const int artist = i / 200, album = i / 50 % 4, track = i % 50 + 1;
        const QString title = words(unsigned(i) * 2654435761u);
        const QString dir = QStringLiteral("%1/files/Artist %2/Album %3").arg(folder).arg(artist, 4, 10, QChar(u'0')).arg(album + 1);
        if (track == 1 && !QDir().mkpath(dir))
            return false;
        const QString path = QStringLiteral("%1/%2 %3.mp3").arg(dir).arg(track, 2, 10, QChar(u'0')).arg(title);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("ID3") != 3)
            return false;
        file.close();
        const QFileInfo info(path);
        kiro::CachedTags row;
        row.path = path;
        row.stamp = kiro::FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
        row.tags.title = title;
        row.tags.artist = QStringLiteral("The %1 Band %2").arg(QLatin1String(kWords[artist % 15])).arg(artist);
        row.tags.album = QStringLiteral("%1 %2").arg(words(unsigned(artist * 4 + album) * 40503u)).arg(album + 1);
        row.tags.track = track;
        row.tags.lengthMs = 120000 + (i * 7919) % 240000;
        row.seenMs = now;
        rows.push_back(std::move(row));
        out.write((path + QStringLiteral("\r\n")).toUtf8());
    }
    kiro::SqliteTagCache(folder + QStringLiteral("/cache/tonvella/tags.sqlite")).store(rows);
    out.close();
    return QFile::rename(out.fileName(), list);
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Runs the event loop for `ms`.
void idle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool allTagsKnown(const kiro::PlayList &list)
{
    const kiro::TagsView tags = list.tags();
    return tags && list.count() > 0 && tags.size() >= list.count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kiro-memorybench FOLDER [COUNT]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    if (count < 1) {
        std::fprintf(stderr, "kiro-memorybench: COUNT is a number of files\n");
        return 2;
    }
    const QString list = folder + QStringLiteral("/list.m3u");
    if (!QFile::exists(list)) {
        // In a child: what making the inputs takes must not count as the player's.
        const pid_t child = fork();
        if (child == 0)
            _exit(makeInputs(folder, count) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "kiro-memorybench: cannot write the inputs in %s\n", qPrintable(folder));
            return 1;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        std::fprintf(stderr, "kiro-memorybench: no temporary folder for the settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (folder + QStringLiteral("/cache")).toLocal8Bit());

    QApplication app(argc, argv);
    kiro::RealOutside outside;
    kiro::frmMain window(outside.context({list}, false));
    window.show();
    idle(1000);
    const qint64 empty = residentKb();

    window.processStartupFile();
    QElapsedTimer timer;
    timer.start();
    while (!allTagsKnown(window.playList()) && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!allTagsKnown(window.playList())) {
        std::fprintf(stderr, "kiro-memorybench: the tags of %d entries did not arrive\n", window.playList().count());
        return 1;
    }
    // The scan writes back to the cache and prunes it once it has delivered everything.
    idle(3000);
    const qint64 filled = residentKb();
    const int entries = window.playList().count();
    std::printf("%d entries, empty %lld kB, filled %lld kB, %.3f kB per entry\n", entries, empty, filled,
                double(filled - empty) / entries);
    std::fflush(stdout);
    return 0;
}
