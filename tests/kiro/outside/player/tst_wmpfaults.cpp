// Files that would hang the player: a pipe, which blocks whoever opens it until a writer
// comes, and damaged files that leave the media layer with neither an end nor an error.
// Both must fail like any unplayable file, without the window thread ever waiting.

#include "fakes/silentwav.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using kiro::PlayState;
using kiro::WMP;
using namespace std::chrono_literals;

namespace {

constexpr int kStopped = int(PlayState::Stopped);
constexpr int kWaitMs = 10000;
// A call on the window thread that takes longer than this has waited on the file.
constexpr qint64 kPromptMs = 500;

QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("TONVELLA_FIXTURES")).filePath(name);
}

int stops(const QSignalSpy &spy)
{
    int count = 0;
    for (const QList<QVariant> &args : spy)
        count += args.at(1).toInt() == kStopped ? 1 : 0;
    return count;
}

// Once `delay` has passed, opens a pipe for writing and closes it again whenever someone
// waits to read it, so every reader stuck in open() gets an empty stream: a player that
// blocks on the pipe fails its test instead of hanging it for good.
class PipeReleaser {
public:
    PipeReleaser(const QString &path, std::chrono::milliseconds delay)
        : m_path(QFile::encodeName(path))
        , m_thread([this, delay] { run(delay); })
    {
    }
    ~PipeReleaser()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run(std::chrono::milliseconds delay)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop && std::chrono::steady_clock::now() - start < delay)
            std::this_thread::sleep_for(5ms);
        while (!m_stop) {
            // Without a reader this fails at once (ENXIO) instead of waiting.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(10ms);
        }
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

kiro::PlaybinOptions fakeSound()
{
    kiro::PlaybinOptions options;
    options.fakeAudioSink = true;
    return options;
}

// The real engine with what a damaged file does to it: `Silent` passes on no state, end
// or error (the file never starts); `Frozen` plays, but its position stands still after
// the first answer and its end never comes.
class DamagedFileEngine final : public kiro::PlaybackEngine {
public:
    enum class Damage { Silent, Frozen };

    explicit DamagedFileEngine(Damage damage)
        : m_damage(damage)
    {
        if (damage == Damage::Frozen)
            connect(&m_real, &PlaybackEngine::stateChanged, this, &PlaybackEngine::stateChanged);
    }

    void load(const QString &path) override
    {
        m_frozenAt = -1;
        m_real.load(path);
    }
    void unload() override { m_real.unload(); }
    void play() override { m_real.play(); }
    void pause() override { m_real.pause(); }
    void stop() override { m_real.stop(); }
    void halt() override { m_real.halt(); }
    void seek(qint64 positionMs) override { m_real.seek(positionMs); }
    qint64 positionMs() const override
    {
        if (m_damage == Damage::Silent)
            return -1;
        if (m_frozenAt < 0)
            m_frozenAt = m_real.positionMs();
        return m_frozenAt;
    }
    qint64 durationMs() const override { return m_real.durationMs(); }
    void setVolume(double volume) override { m_real.setVolume(volume); }
    double volume() const override { return m_real.volume(); }

private:
    kiro::GstPlaybinEngine m_real{fakeSound()};
    Damage m_damage;
    mutable qint64 m_frozenAt = -1;
};

kiro::PlaybackLimits shortLimits()
{
    kiro::PlaybackLimits limits;
    limits.start = 400ms;
    limits.stall = 400ms;
    return limits;
}

} // namespace

class TestWMPFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pipesAndOtherNonFilesFailAtOnce_data();
    void pipesAndOtherNonFilesFailAtOnce();
    void engineNeverWaitsForAPipe();
    void stuckFileFailsAndTheListMovesOn_data();
    void stuckFileFailsAndTheListMovesOn();
    void pausedOrSlowFilesAreNotStuck();

private:
    QTemporaryDir m_dir;
};

void TestWMPFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(fixture("short.wav")), "TONVELLA_FIXTURES must point at tests/fixtures");
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.mp3")).constData(), 0600), 0);
    QVERIFY(QFile::link(m_dir.filePath("pipe.mp3"), m_dir.filePath("link to pipe.mp3")));
    QVERIFY(QFile::link(m_dir.filePath("nowhere.mp3"), m_dir.filePath("dangling.mp3")));
    QVERIFY(QFile::link(fixture("short.wav"), m_dir.filePath("link to file.wav")));

    // GStreamer starts with the first file a player loads, on the calling thread, and may
    // scan its plugins then: that wait is not the one measured here.
    kiro::GstPlaybinEngine warm(fakeSound());
    QSignalSpy ended(&warm, &kiro::PlaybackEngine::endOfStream);
    warm.load(fixture("short.wav"));
    QVERIFY(ended.wait(kWaitMs));
}

void TestWMPFaults::pipesAndOtherNonFilesFailAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("pipe") << "pipe.mp3" << "Not a regular file";
    QTest::newRow("link to a pipe") << "link to pipe.mp3" << "Not a regular file";
    QTest::newRow("dangling link") << "dangling.mp3" << "File not found";
    QTest::newRow("link to a file plays") << "link to file.wav" << QString();
}

void TestWMPFaults::pipesAndOtherNonFilesFailAtOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QString path = m_dir.filePath(name);
    const PipeReleaser releaser(m_dir.filePath("pipe.mp3"), 2s);
    WMP player(std::make_unique<kiro::GstPlaybinEngine>(fakeSound()));
    QSignalSpy spy(&player, &kiro::MediaPlayer::playStateChanged);
    QElapsedTimer clock;
    clock.start();
    player.setFileName(path);
    QVERIFY2(clock.elapsed() < kPromptMs, qPrintable(QStringLiteral("blocked %1 ms").arg(clock.elapsed())));
    QCOMPARE(spy.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 1, kWaitMs);
    QCOMPARE(player.lastStopWasFailure(), !reason.isEmpty());
    QCOMPARE(player.fileName(), path);
    if (!reason.isEmpty())
        QCOMPARE(player.statusText(), QStringLiteral("Cannot play %1: %2").arg(name, reason));
}

void TestWMPFaults::engineNeverWaitsForAPipe()
{
    const QString pipe = m_dir.filePath("pipe.mp3");
    auto engine = std::make_unique<kiro::GstPlaybinEngine>(fakeSound());
    QSignalSpy failed(engine.get(), &kiro::PlaybackEngine::failed);
    {
        const PipeReleaser late(pipe, 2s);
        QElapsedTimer clock;
        clock.start();
        engine->load(pipe);
        engine->pause();
        engine->seek(100);
        (void)engine->positionMs();
        QVERIFY2(clock.elapsed() < kPromptMs, qPrintable(QStringLiteral("blocked %1 ms").arg(clock.elapsed())));
    }
    // The released pipe is empty: not media. Released for as long as the engine lives, so
    // that destroying it waits for nothing.
    const PipeReleaser now(pipe, 0ms);
    QVERIFY(failed.count() > 0 || failed.wait(kWaitMs));
    QCOMPARE(failed.count(), 1);
    engine.reset();
}

void TestWMPFaults::stuckFileFailsAndTheListMovesOn_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    const QString longWav = m_dir.filePath("long.wav");
    QVERIFY(kiro::test::writeSilentWav(longWav, kiro::test::silentWavSamples(3.0)));
    QTest::newRow("never starts") << int(DamagedFileEngine::Damage::Silent) << fixture("truncated.ogg")
                                  << "The file did not start playing";
    QTest::newRow("stops moving") << int(DamagedFileEngine::Damage::Frozen) << longWav << "Playback stalled";
}

void TestWMPFaults::stuckFileFailsAndTheListMovesOn()
{
    QFETCH(int, damage);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    WMP player(std::make_unique<DamagedFileEngine>(DamagedFileEngine::Damage(damage)), shortLimits());
    QSignalSpy spy(&player, &kiro::MediaPlayer::playStateChanged);
    QStringList ended;
    QList<bool> failures;
    // As the play list does: the next name is set from inside the Stopped report.
    connect(&player, &kiro::MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current != kStopped)
            return;
        ended << player.fileName();
        failures << player.lastStopWasFailure();
        if (ended.size() == 1) {
            QCOMPARE(player.statusText(), QStringLiteral("Cannot play %1: %2").arg(QFileInfo(file).fileName(), reason));
            player.setFileName(file);
        }
    });

    player.setFileName(file);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kWaitMs);
    QCOMPARE(ended, (QStringList{file, file}));
    QCOMPARE(failures, (QList<bool>{true, true}));
    // Each stuck run ends once.
    QVERIFY(!spy.wait(600));
    QCOMPARE(stops(spy), 2);
}

void TestWMPFaults::pausedOrSlowFilesAreNotStuck()
{
    const QString file = m_dir.filePath("paused.wav");
    QVERIFY(kiro::test::writeSilentWav(file, kiro::test::silentWavSamples(1.0)));

    // Paused, a frozen position is no stall.
    WMP frozen(std::make_unique<DamagedFileEngine>(DamagedFileEngine::Damage::Frozen), shortLimits());
    QSignalSpy frozenSpy(&frozen, &kiro::MediaPlayer::playStateChanged);
    frozen.setFileName(file);
    QTRY_COMPARE_WITH_TIMEOUT(frozen.playState(), int(PlayState::Playing), kWaitMs);
    frozen.pause();
    QTRY_COMPARE_WITH_TIMEOUT(frozen.playState(), int(PlayState::Paused), kWaitMs);
    QVERIFY(!frozenSpy.wait(1200));
    QCOMPARE(stops(frozenSpy), 0);

    // A healthy file under the same short bounds plays to its end.
    WMP healthy(std::make_unique<kiro::GstPlaybinEngine>(fakeSound()), shortLimits());
    QSignalSpy healthySpy(&healthy, &kiro::MediaPlayer::playStateChanged);
    healthy.setFileName(file);
    QTRY_COMPARE_WITH_TIMEOUT(stops(healthySpy), 1, kWaitMs);
    QVERIFY2(!healthy.lastStopWasFailure(), qPrintable(healthy.statusText()));
}

QTEST_MAIN(TestWMPFaults)
#include "tst_wmpfaults.moc"
