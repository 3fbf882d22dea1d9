// The player's tag reader on files made to crash, exhaust or stall a tag reader: each costs
// the reading process only, the window thread keeps answering, and what no file gave is
// remembered so the file is never read again.
#include "hostiletagfiles.h"

#include "logic/tags/tagbounds.h"
#include "logic/tags/tagscanner.h"
#include "outside/tags/gsttagfallback.h"
#include "outside/tags/guardedtagreader.h"
#include "outside/tags/sqlitetagcache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <future>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace kiro;
using namespace kiro::test;

namespace {

// A reading process built with AddressSanitizer writes a report of its crash, a stack of
// tens of thousands of frames, before it dies: that takes its own seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCrashReportMs = 6000;
#else
constexpr int kCrashReportMs = 0;
#endif


constexpr int kTimeLimitMs = 2000;
constexpr qint64 kLargestPicture = 16 * 1024 * 1024;
// What a picture frame carries; the reader passes the bytes on without decoding them.
const QByteArray kPicture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');

// An ID3v2.3 front cover frame holding `picture`.
QByteArray pictureFrame(const QByteArray &picture)
{
    const QByteArray body = QByteArray("\0image/png\0\x03\0", 13) + picture;
    return QByteArray("APIC") + bigEndian32(quint32(body.size())) + QByteArray(2, '\0') + body;
}
// What the test process may take at most, hostile files read and all.
constexpr long kMemoryBudgetKb = 300 * 1024;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the window thread's event loop until `done` holds or `limitMs` passed, and
// returns the longest time the loop went without turning.
qint64 longestStall(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
    });
    tick.start();
    while (!done() && total.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, sinceTick.elapsed());
    return longest;
}

class CountingReader final : public TagReader {
public:
    explicit CountingReader(TagReader &real) : m_real(real) {}
    std::optional<TagInfo> read(const QString &path) override
    {
        ++reads;
        return m_real.read(path);
    }
    void abort() override { m_real.abort(); }
    void release() override { m_real.release(); }
    std::atomic<int> reads{0};

private:
    TagReader &m_real;
};

} // namespace

class TestGuardedTagReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("sox").isEmpty() || QStandardPaths::findExecutable("lame").isEmpty())
            QSKIP("sox and lame make the tagged file");
        QVERIFY(m_dir.isValid());
        const QString wav = m_dir.filePath("tone.wav");
        QVERIFY(run("sox", {"-n", "-r", "8000", "-c", "1", wav, "synth", "0.5", "sine", "440"}));
        QVERIFY(run("lame", {"--quiet", "--tt", "Halo", "--ta", "Ann", wav, m_dir.filePath("good.mp3")}));
        QVERIFY(writeFile(m_dir.filePath("chapters.mp3"), nestedChapters(20000)));
        QVERIFY(writeFile(m_dir.filePath("contents.mp3"), nestedContents(200000)));
        QVERIFY(writeFile(m_dir.filePath("atoms.m4a"), nestedAtoms(100000)));
        QVERIFY(writeFile(m_dir.filePath("bomb.mp3"), compressedArtist(256LL << 20)));
        QVERIFY(writeSparse(m_dir.filePath("giant.mp3"), 1LL << 40));
        QVERIFY(makeFifo(m_dir.filePath("pipe.mp3")));
        QFile good(m_dir.filePath("good.mp3"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(m_dir.filePath("art.mp3"), id3v23(pictureFrame(kPicture)) + good.readAll()));
    }

    // Each file is told as no media (the bomb at most with its artist cut) soon, and the
    // next file is read as usual by a new process.
    void hostileFileCostsOnlyTheReader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("withinMs");
        QTest::newRow("CHAP frames nested 20,000 deep") << "chapters.mp3" << 1500 + kCrashReportMs;
        QTest::newRow("CTOC frames nested 200,000 deep") << "contents.mp3" << 1500 + kCrashReportMs;
        QTest::newRow("moov atoms nested 100,000 deep") << "atoms.m4a" << 1500 + kCrashReportMs;
        QTest::newRow("compressed artist of 256 MB") << "bomb.mp3" << kTimeLimitMs + 1500;
        QTest::newRow("sparse file of 1 TB") << "giant.mp3" << kTimeLimitMs + 1500;
        // Refused before any read: well within the time limit.
        QTest::newRow("FIFO named as a song") << "pipe.mp3" << 1500;
    }
    void hostileFileCostsOnlyTheReader()
    {
        QFETCH(QString, file);
        QFETCH(int, withinMs);
        GuardedTagReader reader(TAGREADER_BINARY, kTimeLimitMs);
        QElapsedTimer timer;
        timer.start();
        auto reading = std::async(std::launch::async, [&] { return reader.read(m_dir.filePath(file)); });
        const qint64 stall = longestStall(
            [&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            withinMs + 5000);
        QVERIFY2(reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready, "no answer");
        const qint64 took = timer.elapsed();
        const std::optional<TagInfo> tags = reading.get();
        QVERIFY2(took <= withinMs, qPrintable(QString::number(took)));
        QVERIFY2(stall < 100, qPrintable(QString::number(stall)));
        if (tags)
            QVERIFY(tags->artist.size() <= kTagTextLimit);
        QVERIFY2(peakMemoryKb() < kMemoryBudgetKb, qPrintable(QString::number(peakMemoryKb())));

        const std::optional<TagInfo> good = reader.read(m_dir.filePath("good.mp3"));
        QVERIFY(good);
        QCOMPARE(good->title, QString("Halo"));
    }

    // Embedded pictures are read by TagLib too, so through the same processes: a hostile
    // file gives no picture, in the same time and memory, and the next picture comes as
    // it is embedded.
    void hostileFileGivesNoPicture_data() { hostileFileCostsOnlyTheReader_data(); }
    void hostileFileGivesNoPicture()
    {
        QFETCH(QString, file);
        QFETCH(int, withinMs);
        GuardedTagReader reader(TAGREADER_BINARY, kTimeLimitMs);
        QElapsedTimer timer;
        timer.start();
        auto reading = std::async(std::launch::async,
                                  [&] { return reader.picture(m_dir.filePath(file), kLargestPicture); });
        const qint64 stall = longestStall(
            [&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            withinMs + 5000);
        QVERIFY2(reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready, "no answer");
        const qint64 took = timer.elapsed();
        QVERIFY(reading.get().isEmpty());
        QVERIFY2(took <= withinMs, qPrintable(QString::number(took)));
        QVERIFY2(stall < 100, qPrintable(QString::number(stall)));
        QVERIFY2(peakMemoryKb() < kMemoryBudgetKb, qPrintable(QString::number(peakMemoryKb())));

        QCOMPARE(reader.picture(m_dir.filePath("art.mp3"), kLargestPicture), kPicture);
        // A picture larger than asked for is none.
        QCOMPARE(reader.picture(m_dir.filePath("art.mp3"), kPicture.size() - 1), QByteArray());
    }

    // A whole list of them through the scanner and the real cache: the scan ends with the
    // good file's tags, and the next scan reads none of them again.
    void scanRemembersWhatCouldNotBeRead()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache cache(cacheDir.filePath("tags.sqlite"));
        GuardedTagReader guarded(TAGREADER_BINARY, kTimeLimitMs);
        CountingReader reader(guarded);
        const QStringList files{"chapters.mp3", "contents.mp3", "atoms.m4a", "bomb.mp3",
                                "giant.mp3", "pipe.mp3", "good.mp3"};
        QStringList paths;
        for (const QString &file : files)
            paths.append(m_dir.filePath(file));
        {
            TagScanner scanner(reader, cache, 2);
            QSignalSpy done(&scanner, &TagScanner::finished);
            scanner.scan(paths);
            const qint64 stall = longestStall([&] { return !done.isEmpty(); }, 30000);
            QCOMPARE(done.size(), 1);
            QVERIFY2(stall < 100, qPrintable(QString::number(stall)));
            QCOMPARE(scanner.known().size(), paths.size());
            QCOMPARE(scanner.known().value(paths.last()).title, QString("Halo"));
            // A FIFO is no file: it is never handed to the reader.
            QCOMPARE(reader.reads.load(), paths.size() - 1);
        }
        QVERIFY(guarded.started() >= 2);
        reader.reads = 0;
        TagScanner again(reader, cache, 2);
        QSignalSpy done(&again, &TagScanner::finished);
        again.scan(paths);
        QVERIFY(done.wait(5000));
        QCOMPARE(reader.reads.load(), 0);
        QCOMPARE(again.known().value(paths.last()).artist, QString("Ann"));
        QCOMPARE(again.known().value(paths.first()), TagInfo{});
        QVERIFY2(peakMemoryKb() < kMemoryBudgetKb, qPrintable(QString::number(peakMemoryKb())));
    }

    // Cancelling a scan stuck on a file returns at once, and the stuck process is killed
    // rather than waited for: the scanner goes within a second, long before the limit.
    void cancelDoesNotWaitForAStuckRead()
    {
        QTemporaryDir cacheDir;
        SqliteTagCache cache(cacheDir.filePath("tags.sqlite"));
        GuardedTagReader guarded(TAGREADER_BINARY, 60000);
        CountingReader reader(guarded);
        QElapsedTimer timer;
        {
            TagScanner scanner(reader, cache, 1);
            scanner.scan({m_dir.filePath("giant.mp3")});
            QTRY_COMPARE(reader.reads.load(), 1);
            QTest::qWait(300);
            timer.start();
            scanner.cancel();
            QVERIFY2(timer.elapsed() < 20, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(!scanner.isRunning());
            // A new scan goes on while the cancelled one ends.
            QSignalSpy done(&scanner, &TagScanner::finished);
            scanner.scan({m_dir.filePath("good.mp3")});
            QVERIFY(done.wait(5000));
            QCOMPARE(scanner.known().value(m_dir.filePath("good.mp3")).title, QString("Halo"));
        }
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        // What the cancel cut short is not taken for a file without tags.
        reader.reads = 0;
        TagScanner again(reader, cache, 1);
        again.scan({m_dir.filePath("good.mp3"), m_dir.filePath("giant.mp3")});
        QTRY_COMPARE(reader.reads.load(), 1);
        again.cancel();
    }

    // MP4 files from GStreamer's muxer keep their tags with the track, where TagLib finds
    // none: their titles come from GStreamer, in the reading process.
    void titlesOfMuxedMp4()
    {
        if (QStandardPaths::findExecutable("gst-launch-1.0").isEmpty())
            QSKIP("gst-launch-1.0 makes the file");
        const QString file = m_dir.filePath("muxed.m4a");
        // gst-launch-1.0 splits its pipeline at blanks: the values have none.
        QVERIFY(run("gst-launch-1.0", {"-q", "audiotestsrc", "num-buffers=20", "!", "audioconvert", "!",
                                       "avenc_aac", "!", "taginject",
                                       "tags=title=Muxed,artist=Streamer,album=Pipes", "!", "mp4mux",
                                       "!", "filesink", "location=" + file}));
        GuardedTagReader reader(TAGREADER_BINARY);
        const std::optional<TagInfo> tags = reader.read(file);
        QVERIFY(tags);
        QCOMPARE(tags->title, QString("Muxed"));
        QCOMPARE(tags->artist, QString("Streamer"));
        QCOMPARE(tags->album, QString("Pipes"));
        QVERIFY(tags->lengthMs > 0);
    }

    // An MP4 whose stream ends before it has a sample to give (bytes the fuzzer made): the
    // GStreamer fallback is done at that end, not at its time limit.
    void mp4WithoutSamplesEndsAtOnce()
    {
        const QString file = QDir(qEnvironmentVariable("TONVELLA_FIXTURES")).filePath("no-samples.m4a");
        const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(descriptor >= 0);
        constexpr int kLimitMs = 20000;
        QElapsedTimer clock;
        clock.start();
        GstTagFallback::read(descriptor, kLimitMs);
        const qint64 took = clock.elapsed();
        ::close(descriptor);
        QVERIFY2(took < kLimitMs / 4, qPrintable(QString::number(took)));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestGuardedTagReader)
#include "tst_guardedtagreader.moc"
