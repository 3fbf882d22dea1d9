// Tags through the real TagLib reader and the real SQLite cache, on files made here.
#include "logic/tags/tagscanner.h"
#include "outside/tags/sqlitetagcache.h"
#include "outside/tags/taglibtagreader.h"

#include "logic/tags/tagbounds.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/stat.h>

using namespace kiro;

namespace {

// True only if the program started, ended within 30 seconds without crashing and returned 0. One
// that cannot start gives false as well, because waitForFinished then fails.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Counts the files that reach the real reader, so a test can see what the cache saved.
class CountingReader final : public TagReader {
public:
    std::optional<TagInfo> read(const QString &path) override
    {
        // Counted before the real read, so a file that turns out unreadable still counts as one
        // read.
        ++reads;
        return m_real.read(path);
    }
    // Atomic, so that the count stays right when reads come from several threads at once.
    std::atomic<int> reads{0};

private:
    TagLibTagReader m_real;
};

// Counts the cache's loads and prunes around the real one.
class CountingCache final : public TagCache {
public:
    // Holds only a reference: the real cache must outlive this wrapper. Stores pass through
    // uncounted.
    explicit CountingCache(TagCache &real) : m_real(real) {}
    std::vector<CachedTags> loadAll() override
    {
        ++loads;
        return m_real.loadAll();
    }
    void store(const std::vector<CachedTags> &entries) override { m_real.store(entries); }
    void prune(qint64 seenBeforeMs) override
    {
        ++prunes;
        m_real.prune(seenBeforeMs);
    }
    std::atomic<int> loads{0};
    std::atomic<int> prunes{0};

private:
    TagCache &m_real;
};

// Counts what a scanner asks of a cache that can look paths up, around the real one.
class FindingCache final : public TagCache {
public:
    explicit FindingCache(TagCache &real) : m_real(real) {}
    std::vector<CachedTags> loadAll() override
    {
        ++loads;
        return m_real.loadAll();
    }
    void store(const std::vector<CachedTags> &entries) override { m_real.store(entries); }
    void prune(qint64 seenBeforeMs) override
    {
        ++prunes;
        m_real.prune(seenBeforeMs);
    }
    bool canFind() const override { return m_real.canFind(); }
    std::optional<CachedTags> find(const QString &path) override
    {
        ++finds;
        return m_real.find(path);
    }
    std::atomic<int> loads{0};
    std::atomic<int> prunes{0};
    std::atomic<int> finds{0};

private:
    TagCache &m_real;
};

// Size and modification time in milliseconds. A cached reading stands for a file only while both
// still match, so tests that plant rows by hand take their stamps from here.
FileStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Runs `statements` on the SQLite file `file`, as another program (or an older player)
// would have left it.
bool writeRaw(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which Qt requires to be called with neither still in use. The connection has its own
        // name, so the default one is untouched, and removing it frees the name for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery query(db);
        // After the first failure `ok` short-circuits the rest, so no later statement runs on a
        // half-prepared file.
        for (const QString &statement : statements)
            ok = ok && query.exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

// Builds a new scanner for each call, so what it returns can only come from the cache or the
// reader, not from the memory of an earlier scan. On a timeout the result is empty, and the
// callers' comparisons of titles or artists then fail.
QHash<QString, TagInfo> scanAll(TagReader &reader, TagCache &cache, const QStringList &paths)
{
    TagScanner scanner(reader, cache, 4);
    // Connected before the scan starts. wait() reports only signals that arrive while it runs, so
    // this relies on the end of the scan being told through the event loop.
    QSignalSpy done(&scanner, &TagScanner::finished);
    scanner.scan(paths);
    if (!done.wait(20000))
        return {};
    return scanner.known();
}

} // namespace

class TestTags : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, since all of them build on the
        // files made here.
        if (QStandardPaths::findExecutable("sox").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty())
            QSKIP("sox and lame make the tagged files");
        QVERIFY(m_dir.isValid());
        const QString wav = m_dir.filePath("tone.wav");
        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", wav, "synth", "0.5", "sine", "440"}));
        QVERIFY(run("lame", {"--quiet", "--tt", "Halo", "--ta", "Beyoncé", "--tl", "I Am", "--tn", "3",
                             wav, m_dir.filePath("a.mp3")}));
        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", "--comment", "TITLE=Zébra", "--comment",
                            "ARTIST=Ann", m_dir.filePath("b.flac"), "synth", "0.5", "sine", "440"}));
        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", m_dir.filePath("c.ogg"), "synth", "0.5", "sine", "440"}));
        // The text reaches the disk when `text` is destroyed at the end of this slot, before the
        // first test runs.
        QFile text(m_dir.filePath("notes.mp3"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a media file\n");
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.mp3")).constData(), 0600), 0);
    }

    void readerReadsTags_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<int>("track");
        QTest::newRow("mp3 with ID3") << "a.mp3" << true << "Halo" << "Beyoncé" << 3;
        QTest::newRow("flac with comments") << "b.flac" << true << "Zébra" << "Ann" << 0;
        // A media file without tags is still readable: the reader must return a TagInfo with empty
        // texts, not an empty optional as for the two rows below.
        QTest::newRow("ogg without tags") << "c.ogg" << true << "" << "" << 0;
        QTest::newRow("text named mp3") << "notes.mp3" << false << "" << "" << 0;
        QTest::newRow("missing") << "gone.mp3" << false << "" << "" << 0;
        // Opening a FIFO for reading and writing succeeds, and its first read waits for ever.
        QTest::newRow("FIFO named as a song") << "pipe.mp3" << false << "" << "" << 0;
    }
    void readerReadsTags()
    {
        QFETCH(QString, file);
        QFETCH(bool, readable);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(int, track);
        TagLibTagReader reader;
        const std::optional<TagInfo> info = reader.read(m_dir.filePath(file));
        QCOMPARE(info.has_value(), readable);
        // For an unreadable file there is nothing more to compare; the blank columns in its row
        // are only fillers.
        if (!info)
            return;
        QCOMPARE(info->title, title);
        QCOMPARE(info->artist, artist);
        QCOMPARE(info->track, track);
        // MP3 encoders pad the stream, and a fast read estimates its length from the header.
        QVERIFY2(qAbs(info->lengthMs - 500) <= 200, qPrintable(QString::number(info->lengthMs)));
    }

    // A second scan takes unchanged files from the cache; a file that changed is read again.
    void cacheSavesReadsUntilAFileChanges()
    {
        QTemporaryDir cacheDir;
        // The "tonvella" folder does not exist yet and the test does not make it, so the cache has
        // to create it before anything can be saved.
        SqliteTagCache cache(cacheDir.filePath("tonvella/tags.sqlite"));
        const QStringList paths{m_dir.filePath("a.mp3"), m_dir.filePath("b.flac"), m_dir.filePath("c.ogg")};
        CountingReader reader;
        QHash<QString, TagInfo> first = scanAll(reader, cache, paths);
        QCOMPARE(reader.reads.load(), 3);
        QCOMPARE(first.value(paths[0]).title, QString("Halo"));

        reader.reads = 0;
        QHash<QString, TagInfo> second = scanAll(reader, cache, paths);
        QCOMPARE(reader.reads.load(), 0);
        // Compares whole TagInfo values, so a field lost or altered on its way through SQLite
        // shows here, not just a wrong title.
        QCOMPARE(second, first);

        // Overwrites the shared b.flac with another title and 0.7 instead of 0.5 seconds of sound,
        // so its stamp no longer fits. Tests declared after this one must not expect its first
        // tags, and readerReadsTags has to stay before it.
        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", "--comment", "TITLE=Changed",
                            paths[1], "synth", "0.7", "sine", "330"}));
        reader.reads = 0;
        QHash<QString, TagInfo> third = scanAll(reader, cache, paths);
        // One read, not three: the stamps of a.mp3 and c.ogg still match.
        QCOMPARE(reader.reads.load(), 1);
        QCOMPARE(third.value(paths[1]).title, QString("Changed"));
    }

    // A cache file that is not a database is set aside and a new one made; nothing fails.
    void damagedCacheIsRebuilt()
    {
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tags.sqlite");
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A page of 'x' lacks the header every SQLite file starts with, so it cannot be opened as
        // a database.
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        SqliteTagCache cache(file);
        CountingReader reader;
        const QStringList paths{m_dir.filePath("a.mp3")};
        QCOMPARE(scanAll(reader, cache, paths).value(paths[0]).artist, QString("Beyoncé"));
        // Checked after a scan has used the cache, so it holds whether the file is opened at
        // construction or at first use.
        QVERIFY(QFile::exists(file + ".damaged"));
        reader.reads = 0;
        // The second scan shows that the new database really stores: the same artist comes back
        // with no read.
        QCOMPARE(scanAll(reader, cache, paths).value(paths[0]).artist, QString("Beyoncé"));
        QCOMPARE(reader.reads.load(), 0);
    }

    // Two players writing the same cache at once both keep their readings.
    void twoWritersAtOnce()
    {
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tags.sqlite");
        // Each thread has its own cache object on the one file, as two separate players would.
        const auto writer = [&](int who) {
            SqliteTagCache cache(file);
            for (int batch = 0; batch < 20; ++batch) {
                std::vector<CachedTags> entries;
                for (int i = 0; i < 50; ++i) {
                    // Writer, batch and index make each path unique, for example /w1/0/49.mp3, so
                    // no entry replaces another and a single lost batch lowers the final count by
                    // 50.
                    const QString path = QStringLiteral("/w%1/%2/%3.mp3").arg(who).arg(batch).arg(i);
                    entries.push_back(CachedTags{path, FileStamp{i, batch}, TagInfo{path, {}, {}, i, 0}});
                }
                cache.store(entries);
            }
        };
        std::thread a(writer, 1);
        std::thread b(writer, 2);
        // Both threads must be joined before the count, and also because destroying a joinable
        // std::thread ends the program.
        a.join();
        b.join();
        // A fresh object reads what is in the file itself. Nothing prunes first, since these paths
        // name no real files and would be dropped.
        SqliteTagCache cache(file);
        QCOMPARE(int(cache.loadAll().size()), 2 * 20 * 50);
        // A database locked by the other writer must not be mistaken for a damaged one and set
        // aside.
        QVERIFY(!QFile::exists(file + ".damaged"));
    }

    // The cache is pruned and loaded once for the scanner's life, not again for each scan.
    void cacheLoadedOncePerScanner()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache real(cacheDir.filePath("tags.sqlite"));
        CountingCache cache(real);
        CountingReader reader;
        const QStringList paths{m_dir.filePath("a.mp3"), m_dir.filePath("b.flac")};
        TagScanner scanner(reader, cache, 2);
        QSignalSpy done(&scanner, &TagScanner::finished);
        for (int scan = 0; scan < 3; ++scan) {
            // The first scan covers a.mp3 only and the next two cover both files. That gives two
            // reads in all: a.mp3 in the first scan, b.flac in the second, none in the third.
            scanner.scan(scan == 0 ? paths.mid(0, 1) : paths);
            QVERIFY(done.wait(20000));
        }
        QCOMPARE(cache.loads.load(), 1);
        QCOMPARE(cache.prunes.load(), 1);
        QCOMPARE(reader.reads.load(), 2);
        QCOMPARE(scanner.known().value(paths[0]).title, QString("Halo"));
    }

    // find() answers one path from the file, whatever was stored since it first answered,
    // and a file not yet made answers nothing until it is.
    void findLooksUpByPath()
    {
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tonvella/tags.sqlite");
        SqliteTagCache cache(file);
        const QString a = m_dir.filePath("a.mp3");
        const QString b = m_dir.filePath("elsewhere.flac");
        QVERIFY(cache.canFind());
        QVERIFY(!cache.find(a));
        QCOMPARE(int(cache.findEach({a, b}).size()), 2);
        QVERIFY(!QFile::exists(file));
        const TagInfo tagsA{"Halo", "Beyoncé", "I Am", 3, 500};
        cache.store({CachedTags{a, FileStamp{10, 20}, tagsA, 30}});
        const std::optional<CachedTags> found = cache.find(a);
        QVERIFY(found);
        QCOMPARE(found->path, a);
        QCOMPARE(found->stamp, (FileStamp{10, 20}));
        QCOMPARE(found->tags, tagsA);
        QCOMPARE(found->seenMs, 30);
        QVERIFY(!cache.find(b));
        // Written through another connection, as another player would, and pruned there
        // (the file does not exist).
        SqliteTagCache other(file);
        other.store({CachedTags{b, FileStamp{1, 2}, TagInfo{"Zébra", {}, {}, 0, 0}, 3}});
        QCOMPARE(cache.find(b).value_or(CachedTags{}).tags.title, QString("Zébra"));
        // Many at once answer as one at a time does, in the order asked.
        const std::vector<std::optional<CachedTags>> each = cache.findEach({b, m_dir.filePath("none.mp3"), a});
        QCOMPARE(int(each.size()), 3);
        QCOMPARE(each[0].value_or(CachedTags{}).tags.title, QString("Zébra"));
        QVERIFY(!each[1]);
        QCOMPARE(each[2].value_or(CachedTags{}).tags, tagsA);
        other.prune(0);
        QVERIFY(!cache.find(b));
        QVERIFY(cache.find(a));
    }

    // A scanner asks such a cache path by path, never loads it whole, and prunes it once,
    // after its first scan: a reading met keeps its place however old, one of a file gone
    // leaves.
    void scannerFindsPathByPath()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache real(cacheDir.filePath("tags.sqlite"));
        const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() - 400LL * 24 * 3600 * 1000;
        const QString a = m_dir.filePath("a.mp3");
        const QString gone = m_dir.filePath("gone.flac");
        real.store({CachedTags{a, stampOf(a), TagInfo{"Cached", {}, {}, 0, 0}, longAgo},
                    CachedTags{gone, FileStamp{5, 5}, TagInfo{"Gone", {}, {}, 0, 0}, longAgo}});
        FindingCache cache(real);
        CountingReader reader;
        const QString b = m_dir.filePath("b.flac");
        {
            TagScanner scanner(reader, cache, 2);
            QSignalSpy done(&scanner, &TagScanner::finished);
            for (int scan = 0; scan < 2; ++scan) {
                scanner.scan({a, b});
                QVERIFY(done.wait(20000));
            }
            QCOMPARE(scanner.known().value(a).title, QString("Cached"));
            QCOMPARE(scanner.known().value(b), TagLibTagReader().read(b).value_or(TagInfo{}));
        }
        QCOMPARE(cache.loads.load(), 0);
        QCOMPARE(cache.prunes.load(), 1);
        QCOMPARE(reader.reads.load(), 1);
        QVERIFY(!real.find(gone));
        const std::optional<CachedTags> kept = real.find(a);
        QVERIFY(kept);
        QVERIFY(kept->seenMs > longAgo);
        QVERIFY(real.find(b));
    }

    // A scan of many batches, which several threads share: every path is reported once,
    // the cached ones with their cached tags and written back as met again, the rest read.
    void scanOfManyBatches()
    {
        QTemporaryDir files;
        QTemporaryDir cacheDir;
        SqliteTagCache real(cacheDir.filePath("tags.sqlite"));
        const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() - 400LL * 24 * 3600 * 1000;
        QStringList paths;
        std::vector<CachedTags> cached;
        for (int i = 0; i < 1000; ++i) {
            const QString path = files.filePath(QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            paths.append(path);
            if (i % 2 == 0)
                cached.push_back(CachedTags{path, stampOf(path), TagInfo{QString::number(i), {}, {}, 0, 0}, longAgo});
        }
        real.store(cached);
        FindingCache cache(real);
        CountingReader reader;
        {
            TagScanner scanner(reader, cache, 4);
            QSignalSpy batches(&scanner, &TagScanner::tagsRead);
            QSignalSpy done(&scanner, &TagScanner::finished);
            scanner.scan(paths);
            QVERIFY(done.wait(20000));
            QStringList reported;
            for (const QList<QVariant> &batch : std::as_const(batches))
                reported += batch.at(0).toStringList();
            QCOMPARE(reported.size(), paths.size());
            reported.sort();
            QCOMPARE(reported, paths);
            for (int i = 0; i < paths.size(); ++i)
                QCOMPARE(scanner.known().value(paths[i]).title, i % 2 == 0 ? QString::number(i) : QString());
        }
        QCOMPARE(reader.reads.load(), 500);
        for (const CachedTags &entry : cached) {
            const std::optional<CachedTags> kept = real.find(entry.path);
            QVERIFY(kept);
            QVERIFY(kept->seenMs > longAgo);
        }
    }

    // A scan cancelled half way (Clear list, Quit) leaves the cache unpruned, so that its
    // end never waits for a large cache to be gone through; the next whole scan prunes it.
    void cancelledScanLeavesThePruning()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache real(cacheDir.filePath("tags.sqlite"));
        FindingCache cache(real);
        // Reads wait until they are aborted: the scan is surely under way when cancelled.
        class WaitingReader final : public TagReader {
        public:
            std::optional<TagInfo> read(const QString &) override
            {
                ++started;
                while (!aborted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return std::nullopt;
            }
            void abort() override { aborted = true; }
            std::atomic<int> started{0};
            std::atomic<bool> aborted{false};
        } waiting;
        const QStringList paths{m_dir.filePath("a.mp3"), m_dir.filePath("b.flac")};
        {
            TagScanner scanner(waiting, cache, 1);
            scanner.scan(paths);
            QTRY_VERIFY(waiting.started.load() > 0);
            scanner.cancel();
        }
        QCOMPARE(cache.prunes.load(), 0);
        CountingReader reader;
        TagScanner scanner(reader, cache, 1);
        QSignalSpy done(&scanner, &TagScanner::finished);
        scanner.scan(paths);
        QVERIFY(done.wait(20000));
        QTRY_COMPARE(cache.prunes.load(), 1);
    }

    // Readings of files gone, or not met by a scan for a long time, leave the cache.
    void pruneDropsGoneAndStale()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache cache(cacheDir.filePath("tags.sqlite"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // 86,400,000 ms. The type matters: 100 days are 8,640,000,000 ms, more than 32 bits hold.
        const qint64 day = 24LL * 3600 * 1000;
        const QString here = m_dir.filePath("a.mp3");
        const QString stale = m_dir.filePath("b.flac");
        const QString gone = m_dir.filePath("gone.flac");
        // One entry for each outcome: an existing file seen a day ago stays, an existing one seen
        // 100 days ago is too old, and one seen just now goes because its file is missing. This
        // needs kForgetAfterDays to lie between 1 and 100.
        cache.store({CachedTags{here, stampOf(here), TagInfo{"A", {}, {}, 0, 0}, now - day},
                     CachedTags{stale, stampOf(stale), TagInfo{"B", {}, {}, 0, 0}, now - 100 * day},
                     CachedTags{gone, FileStamp{5, now}, TagInfo{"C", {}, {}, 0, 0}, now}});
        cache.prune(now - TagScanner::kForgetAfterDays * day);
        const std::vector<CachedTags> left = cache.loadAll();
        QCOMPARE(int(left.size()), 1);
        QCOMPARE(left.front().path, here);
        // Neither pruning nor loading may refresh the time last seen, or stale entries would never
        // age.
        QCOMPARE(left.front().seenMs, now - day);
    }

    // A cache of the version without the time last seen keeps its readings.
    void olderCacheIsKept()
    {
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tags.sqlite");
        const QString path = m_dir.filePath("a.mp3");
        const FileStamp stamp = stampOf(path);
        // The title 'Kept' differs from the "Halo" in the file, so it can only come from the old
        // table. The stamp is the file's real one; otherwise the scan would read the file again.
        QVERIFY(writeRaw(file, {"CREATE TABLE tags (path TEXT PRIMARY KEY, size INTEGER, mtime INTEGER, "
                                "title TEXT, artist TEXT, album TEXT, track INTEGER, length INTEGER)",
                                QStringLiteral("INSERT INTO tags VALUES ('%1', %2, %3, 'Kept', '', '', 0, 500)")
                                    .arg(path)
                                    .arg(stamp.size)
                                    .arg(stamp.modifiedMs),
                                "PRAGMA user_version=1"}));
        SqliteTagCache cache(file);
        CountingReader reader;
        QCOMPARE(scanAll(reader, cache, {path}).value(path).title, QString("Kept"));
        QCOMPARE(reader.reads.load(), 0);
        QVERIFY(!QFile::exists(file + ".damaged"));
    }

    // Every number read from the cache is checked: a reading no file can have is read
    // again, and texts are cut as the reader cuts them.
    void cacheNumbersChecked_data()
    {
        QTest::addColumn<QString>("columns");
        // 1 where the altered row must be rejected and the file read again, 0 where the row is
        // still used.
        QTest::addColumn<int>("reads");
        QTest::newRow("sane") << "title = 'Cached'" << 0;
        QTest::newRow("negative track") << "track = -7" << 1;
        // This number still fits a signed 64-bit integer, so SQLite stores it exactly and only a
        // range check can turn it away.
        QTest::newRow("length of ages") << "length = 9000000000000000000" << 1;
        QTest::newRow("negative length") << "length = -1" << 1;
        QTest::newRow("seen in the year 300000") << "seen = 9000000000000000000" << 1;
        // SQLite keeps such text even in an INTEGER column. The row is expected to stay in use,
        // not to cause a new read.
        QTest::newRow("texts in place of numbers") << "track = 'x', length = 'y'" << 0;
        // SQLite's printf repeats the character as often as the precision says, so the title
        // becomes 2,000,000 letters without the test sending them.
        QTest::newRow("title of megabytes, cut") << "title = printf('%.2000000c', 'x')" << 0;
    }
    void cacheNumbersChecked()
    {
        QFETCH(QString, columns);
        QFETCH(int, reads);
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tags.sqlite");
        const QString path = m_dir.filePath("a.mp3");
        {
            // The block destroys this cache before writeRaw changes the file through another
            // connection.
            SqliteTagCache cache(file);
            cache.store({CachedTags{path, stampOf(path), TagInfo{"Cached", {}, {}, 1, 500},
                                    QDateTime::currentMSecsSinceEpoch()}});
        }
        // No WHERE is needed: the table holds only the row stored above.
        QVERIFY(writeRaw(file, {QStringLiteral("UPDATE tags SET ") + columns}));
        SqliteTagCache cache(file);
        CountingReader reader;
        const TagInfo tags = scanAll(reader, cache, {path}).value(path);
        QCOMPARE(reader.reads.load(), reads);
        QVERIFY(tags.title.size() <= kTagTextLimit);
        // Holds on both paths: a kept row has its cached title, and a rejected one gets the title
        // read from the file.
        QVERIFY(!tags.title.isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

// No window is needed, but the scans are: QSignalSpy::wait depends on the event loop of the
// QCoreApplication made here.
QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
