/*
 * Runs one shared duration probe over audio files and checks the lengths and errors it gives back.
 * initTestCase fills a temporary folder first, because the data functions name files in it by
 * path, and the table tests then probe one row at a time. Other tests make further audio files
 * while they run and skip when that cannot be done. The last two check that a cancel flag set
 * beforehand ends a probe early, and that eight threads can use the same probe together.
 */
#include "outside/listfiles/gstdurationprobe.h"
#include "fakes/mediafiles.h"
#include "logic/listfiles/listfileformat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace kiro;

namespace {

// The folder comes from the environment, so the test must be started with TONVELLA_FIXTURES set.
// Nothing here checks that the file exists.
QString fixture(const char *name)
{
    return QDir(qEnvironmentVariable("TONVELLA_FIXTURES")).filePath(QLatin1String(name));
}

// A format-0 standard MIDI file with one note lasting 192 ticks: one second at the
// default tempo of 120 quarter notes a minute and 96 ticks a quarter note.
QByteArray oneSecondMidi()
{
    const QByteArray track = QByteArray::fromHex("00903c40"
                                                 "8140803c40"
                                                 "00ff2f00");
    return QByteArray::fromHex("4d546864000000060000000100604d54726b") + QByteArray::fromHex("0000000d") + track;
}

// False when the file cannot be opened or only part of the bytes is taken. An empty array counts
// as success, 0 bytes written of 0, and leaves an empty file. The file closes on return, so a
// probe can read it straight away.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestGstDurationProbe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void durations_data();
    void durations();
    void failures_data();
    void failures();
    void mp3WithoutHeader();
    void newerTypes_data();
    void newerTypes();
    void cancelEndsAProbe();
    void manyThreadsAtOnce();

private:
    // Deleted with its contents when the test object goes. It is declared before m_probe and so
    // outlives it.
    QTemporaryDir m_dir;
    // The twenty seconds are more than any time bound checked below (10 s, 2 s and 0.5 s), so a
    // probe that merely used them up would fail those checks.
    GstDurationProbe m_probe{std::chrono::seconds(20)};
};

void TestGstDurationProbe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("one.mid")), oneSecondMidi()));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("empty.wav")), QByteArray()));
    // A copy of the WAV fixture under a name with a space and a #. In a URI an unescaped # starts
    // the fragment, so the path would be cut short there.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("name #1.wav")), [] {
        QFile file(fixture("short.wav"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }()));
    // The folder and the pipe are named like MP3 files, so only a look at the kind of file tells
    // them apart from audio.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
    // Nobody writes to this pipe. Opening it for reading in the ordinary way would block for good,
    // which is why failures() also measures the time.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.mp3"))).constData(), 0600) == 0);
}

void TestGstDurationProbe::durations_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("seconds");
    // The largest difference accepted either way: 0.29 to 0.31 seconds passes for the WAV file,
    // 0.516 to 0.636 for the MP3.
    QTest::addColumn<double>("tolerance");
    QTest::newRow("WAV") << fixture("short.wav") << 0.3 << 0.01;
    QTest::newRow("AIFF") << fixture("short.aiff") << 0.3 << 0.01;
    QTest::newRow("MP3") << fixture("short.mp3") << 0.576 << 0.06;
    QTest::newRow("MIDI") << m_dir.filePath(QStringLiteral("one.mid")) << 1.0 << 0.05;
    QTest::newRow("# in the name") << m_dir.filePath(QStringLiteral("name #1.wav")) << 0.3 << 0.01;
}

void TestGstDurationProbe::durations()
{
    QFETCH(QString, path);
    QFETCH(double, seconds);
    QFETCH(double, tolerance);
    const DurationProbe::Result result = m_probe.probe(path);
    // Checked before the length, so that a failed probe reports its own description instead of a
    // wrong number.
    QVERIFY2(result.ok, qPrintable(result.description));
    QVERIFY2(qAbs(result.seconds - seconds) <= tolerance, qPrintable(QString::number(result.seconds)));
}

void TestGstDurationProbe::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("number");
    // An empty description means that the wording is left open and only its ending is checked.
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("gone.mp3")) << 53 << "File not found";
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no/gone.mp3")) << 53 << "File not found";
    QTest::newRow("a folder") << m_dir.filePath(QStringLiteral("folder.mp3")) << 75 << "Path/File access error";
    QTest::newRow("a pipe") << m_dir.filePath(QStringLiteral("pipe.mp3")) << 75 << "Path/File access error";
    QTest::newRow("text, not audio") << fixture("text-not-audio.mp3") << int(DurationProbe::MediaFailure) << "";
    QTest::newRow("empty file") << m_dir.filePath(QStringLiteral("empty.wav")) << int(DurationProbe::MediaFailure)
                                << "";
    // With no path to show, the text still ends in the brackets: "Bad file name or number ()".
    QTest::newRow("empty name") << QString() << 52 << "Bad file name or number";
}

void TestGstDurationProbe::failures()
{
    QFETCH(QString, path);
    QFETCH(int, number);
    QFETCH(QString, description);
    QElapsedTimer timer;
    timer.start();
    const DurationProbe::Result result = m_probe.probe(path);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorNumber, number);
    // Holds for every failure, whatever its number: the path as it was passed in closes the
    // description.
    QVERIFY2(result.description.endsWith(QStringLiteral(" (") + path + QLatin1Char(')')),
             qPrintable(result.description));
    if (!description.isEmpty())
        QCOMPARE(result.description, description + QStringLiteral(" (") + path + QLatin1Char(')'));
    // Refusals must come quickly. A probe that waited on the pipe would be caught here even if it
    // gave the right error in the end.
    QVERIFY(timer.elapsed() < 10000);
}

void TestGstDurationProbe::mp3WithoutHeader()
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (sox.isEmpty() || lame.isEmpty())
        QSKIP("sox and lame make the MP3 without a header");
    const QString wav = m_dir.filePath(QStringLiteral("three.wav"));
    const QString mp3 = m_dir.filePath(QStringLiteral("three.mp3"));
    // Three seconds of a 440 Hz tone, one channel, with no input file (-n). execute() waits for
    // the program and returns a negative number if it cannot start or crashes, so comparing with 0
    // covers that too.
    QCOMPARE(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                     QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                                     QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440")}),
             0);
    // -t leaves out the Xing/LAME frame that tells a reader the length up front; the
    // variable bit rate leaves nothing to estimate the length from the file size.
    QCOMPARE(QProcess::execute(lame, {QStringLiteral("--quiet"), QStringLiteral("-t"), QStringLiteral("-V"),
                                      QStringLiteral("2"), wav, mp3}),
             0);
    const DurationProbe::Result result = m_probe.probe(mp3);
    QVERIFY2(result.ok, qPrintable(result.description));
    QVERIFY2(qAbs(result.seconds - 3.0) < 0.2, qPrintable(QString::number(result.seconds)));
}

void TestGstDurationProbe::newerTypes_data()
{
    QTest::addColumn<QString>("extension");
    // The rows come from the list of extensions itself, so one added there is tested without a
    // change here.
    for (const QString &extension : kiro::test::MediaFiles::extensions())
        QTest::newRow(qPrintable(extension)) << extension;
}

// Each type of today's files, 3.3 seconds long: its length, the text the duration list
// writes for it, and read about as fast as a WAV file.
void TestGstDurationProbe::newerTypes()
{
    QFETCH(QString, extension);
    QString why;
    const QString path = kiro::test::MediaFiles::make(m_dir.path(), QStringLiteral("tone"), extension, 3.3, &why);
    if (path.isEmpty())
        QSKIP(qPrintable(why));

    // The first probe of a type loads its plugins; a list pays that once.
    m_probe.probe(path);
    // Started after the warm-up probe, so plugin loading does not count towards the 500 ms below.
    QElapsedTimer timer;
    timer.start();
    const DurationProbe::Result result = m_probe.probe(path);
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(result.ok, qPrintable(result.description));
    // Encoders add a few milliseconds of padding; a raw AAC stream's length is estimated.
    QVERIFY2(qAbs(result.seconds - 3.3) < 0.1, qPrintable(QString::number(result.seconds)));
    // 3.3 seconds leaves room on both sides: anything the check above lets through, 3.2 to 3.4, is
    // 00:03 whether rounded or cut off.
    QCOMPARE(ListFileFormat::durationText(result.seconds), QStringLiteral("00:03"));
    qInfo("%s: %.4f s in %lld ms", qPrintable(extension), result.seconds, elapsed);
    QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));
}

void TestGstDurationProbe::cancelEndsAProbe()
{
    // Already set before the call and never changed, so the result does not depend on how fast a
    // second thread would be.
    const std::atomic<bool> cancel{true};
    QElapsedTimer timer;
    timer.start();
    const DurationProbe::Result result = m_probe.probeUntil(fixture("short.mp3"), cancel);
    QVERIFY(!result.ok);
    // A cancelled probe has the same number as a file that is not audio, so the number alone does
    // not tell them apart.
    QCOMPARE(result.errorNumber, int(DurationProbe::MediaFailure));
    QVERIFY(timer.elapsed() < 2000);
}

void TestGstDurationProbe::manyThreadsAtOnce()
{
    const QStringList paths = {fixture("short.wav"), fixture("short.mp3"), fixture("short.aiff"),
                               m_dir.filePath(QStringLiteral("one.mid"))};
    // The threads only count successes. The test macros leave the function they stand in, so the
    // verdict is given on the main thread after the joins.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it. The rest is captured by reference,
        // which holds because the threads are joined before the function returns.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Each thread starts at another file, so different types are read at the same
                // moment: thread 1 begins with the MP3, and thread 5 in round 2 takes (5 + 2) % 4
                // = 3, the MIDI file.
                if (m_probe.probe(paths.at((t + i) % paths.size())).ok)
                    ++good;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // 8 threads times 25 probes; a single failure makes the count fall short.
    QCOMPARE(good.load(), 200);
    QVERIFY(m_probe.parallelism() >= 1);
}

QTEST_MAIN(TestGstDurationProbe)
#include "tst_gstdurationprobe.moc"
