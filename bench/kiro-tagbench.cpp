// kiro-tagbench FOLDER
//
// Reads the tags of every file below FOLDER through the player's own background reader:
// worker threads handing the files to kiro-tagreader processes (TagLib, and GStreamer for
// MP4 files without a title in TagLib's reading) and the SQLite cache in
// $XDG_CACHE_HOME/tonvella/ (a first
// run with an empty cache reads every file; a second run takes them from the cache).
// Prints "<files> files, <tagged> with a title, in <ms> ms". bench/kiro-tagbench-compare
// times it against gst-discoverer-1.0 on the same folder.

#include "logic/tags/tagscanner.h"
#include "outside/tags/sqlitetagcache.h"
#include "outside/tags/guardedtagreader.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiro-tagbench FOLDER\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QStringList paths;
    QDirIterator files(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths.append(files.next());

    kiro::GuardedTagReader reader(QStringLiteral(TAGREADER_BINARY));
    kiro::SqliteTagCache cache;
    kiro::TagScanner scanner(reader, cache);
    QObject::connect(&scanner, &kiro::TagScanner::finished, &app, &QCoreApplication::quit);
    scanner.scan(paths);
    if (!paths.isEmpty())
        app.exec();

    int titled = 0;
    const kiro::TagTable &known = scanner.known();
    for (int i = 0; i < int(known.size()); ++i)
        titled += known.at(i).title.isEmpty() ? 0 : 1;
    std::printf("%lld files, %d with a title, in %lld ms\n", static_cast<long long>(paths.size()),
                titled, static_cast<long long>(timer.elapsed()));
    return 0;
}
