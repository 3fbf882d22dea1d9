// Tags through the real TagLib reader and the real SQLite cache, on files made here.
#include "logic/tags/tagscanner.h"
#include "outside/tags/sqlitetagcache.h"
#include "outside/tags/taglibtagreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace kiro;

namespace {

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
        ++reads;
        return m_real.read(path);
    }
    std::atomic<int> reads{0};

private:
    TagLibTagReader m_real;
};

QHash<QString, TagInfo> scanAll(TagReader &reader, TagCache &cache, const QStringList &paths)
{
    TagScanner scanner(reader, cache, 4);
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
        QFile text(m_dir.filePath("notes.mp3"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a media file\n");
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
        QTest::newRow("ogg without tags") << "c.ogg" << true << "" << "" << 0;
        QTest::newRow("text named mp3") << "notes.mp3" << false << "" << "" << 0;
        QTest::newRow("missing") << "gone.mp3" << false << "" << "" << 0;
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
        SqliteTagCache cache(cacheDir.filePath("tonvella/tags.sqlite"));
        const QStringList paths{m_dir.filePath("a.mp3"), m_dir.filePath("b.flac"), m_dir.filePath("c.ogg")};
        CountingReader reader;
        QHash<QString, TagInfo> first = scanAll(reader, cache, paths);
        QCOMPARE(reader.reads.load(), 3);
        QCOMPARE(first.value(paths[0]).title, QString("Halo"));

        reader.reads = 0;
        QHash<QString, TagInfo> second = scanAll(reader, cache, paths);
        QCOMPARE(reader.reads.load(), 0);
        QCOMPARE(second, first);

        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", "--comment", "TITLE=Changed",
                            paths[1], "synth", "0.7", "sine", "330"}));
        reader.reads = 0;
        QHash<QString, TagInfo> third = scanAll(reader, cache, paths);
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
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        SqliteTagCache cache(file);
        CountingReader reader;
        const QStringList paths{m_dir.filePath("a.mp3")};
        QCOMPARE(scanAll(reader, cache, paths).value(paths[0]).artist, QString("Beyoncé"));
        QVERIFY(QFile::exists(file + ".damaged"));
        reader.reads = 0;
        QCOMPARE(scanAll(reader, cache, paths).value(paths[0]).artist, QString("Beyoncé"));
        QCOMPARE(reader.reads.load(), 0);
    }

    // Two players writing the same cache at once both keep their readings.
    void twoWritersAtOnce()
    {
        QTemporaryDir cacheDir;
        const QString file = cacheDir.filePath("tags.sqlite");
        const auto writer = [&](int who) {
            SqliteTagCache cache(file);
            for (int batch = 0; batch < 20; ++batch) {
                std::vector<CachedTags> entries;
                for (int i = 0; i < 50; ++i) {
                    const QString path = QStringLiteral("/w%1/%2/%3.mp3").arg(who).arg(batch).arg(i);
                    entries.push_back(CachedTags{path, FileStamp{i, batch}, TagInfo{path, {}, {}, i, 0}});
                }
                cache.store(entries);
            }
        };
        std::thread a(writer, 1);
        std::thread b(writer, 2);
        a.join();
        b.join();
        SqliteTagCache cache(file);
        QCOMPARE(int(cache.loadAll().size()), 2 * 20 * 50);
        QVERIFY(!QFile::exists(file + ".damaged"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
