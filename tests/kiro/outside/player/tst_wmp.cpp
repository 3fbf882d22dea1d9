#include "fakes/silentwav.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kiro::PlayState;
using kiro::WMP;
using kiro::test::silentWavSamples;
using kiro::test::writeSilentWav;

namespace {

using Report = QPair<int, int>;

constexpr int kStopped = int(PlayState::Stopped);
constexpr int kPaused = int(PlayState::Paused);
constexpr int kPlaying = int(PlayState::Playing);
constexpr int kLoading = int(PlayState::Loading);
// Generous: the files last well under a second, but CI machines can be slow.
constexpr int kWaitMs = 10000;
// How long a report that must not come is waited for.
constexpr int kQuietMs = 300;
// A second of silence: long enough to be stopped and paused in.
constexpr quint32 kLongWavSamples = silentWavSamples(1.0);

QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("TONVELLA_FIXTURES")).filePath(name);
}

std::unique_ptr<WMP> makePlayer()
{
    kiro::PlaybinOptions options;
    options.fakeAudioSink = true;
    // These tests look for GStreamer's own reasons. On a loaded machine, with a sanitizer
    // and a fresh plugin registry, a damaged file can take longer than the player's
    // start limit to fail, which would then give its own reason; the limits themselves
    // are tested with short ones in the faults test.
    kiro::PlaybackLimits limits;
    limits.start = std::chrono::milliseconds(kWaitMs);
    limits.stall = std::chrono::milliseconds(kWaitMs);
    return std::make_unique<WMP>(std::make_unique<kiro::GstPlaybinEngine>(options), limits);
}

QList<Report> reports(const QSignalSpy &spy)
{
    QList<Report> list;
    for (const QList<QVariant> &args : spy)
        list.append({args.at(0).toInt(), args.at(1).toInt()});
    return list;
}

int stops(const QSignalSpy &spy)
{
    int count = 0;
    for (const QList<QVariant> &args : spy)
        count += args.at(1).toInt() == kStopped ? 1 : 0;
    return count;
}

bool anyMessageBox()
{
    if (QApplication::activeModalWidget())
        return true;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(widget))
            return true;
    }
    return false;
}

} // namespace

class TestWMP : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playsFilesInSequenceAndMovesOnAfterFailure();
    void failureShowsReasonAndReportsStopped_data();
    void failureShowsReasonAndReportsStopped();
    void durationIsToldOnceKnownWithoutWaiting_data();
    void durationIsToldOnceKnownWithoutWaiting();
    void unloadingReportsNothing();
    void replacingAPlayingFileReportsOnlyTheNewEnd();
    void stopHoldsAtStartAndPlayResumes();
    void awkwardPathsPlay_data();
    void awkwardPathsPlay();
    void widgetFollowsTheLoadedFile();
    void outlivesItsWidget();
    void volumeIsTheSlider();

private:
    QTemporaryDir m_dir;
};

void TestWMP::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(fixture("short.wav")), "TONVELLA_FIXTURES must point at tests/fixtures");
}

void TestWMP::playsFilesInSequenceAndMovesOnAfterFailure()
{
    const QStringList files{fixture("short.wav"), m_dir.filePath("missing.mp3"), fixture("short.mp3"),
                            fixture("short.aiff")};
    auto player = makePlayer();
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    QStringList ended;
    QList<bool> failures;
    int next = 1;
    // As the play list does: the next name is set from inside the Stopped report.
    connect(player.get(), &kiro::MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current != kStopped)
            return;
        ended << player->fileName();
        failures << player->lastStopWasFailure();
        if (next < files.size())
            player->setFileName(files.at(next++));
    });

    player->setFileName(files.first());
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), files.size(), kWaitMs);
    QVERIFY(!spy.wait(kQuietMs));

    QCOMPARE(ended, files);
    QCOMPARE(failures, (QList<bool>{false, true, false, false}));
    const QList<Report> expected{{kLoading, kPlaying}, {kPlaying, kStopped}, {kLoading, kStopped},
                                 {kLoading, kPlaying}, {kPlaying, kStopped}, {kLoading, kPlaying},
                                 {kPlaying, kStopped}};
    QCOMPARE(reports(spy), expected);
    // The last file stays loaded after its end and keeps its length.
    QCOMPARE(player->fileName(), files.last());
    QVERIFY2(qAbs(player->duration() - 0.3) < 0.05, qPrintable(QString::number(player->duration())));
    QVERIFY(!anyMessageBox());
    // The file that failed stays counted after the later ones played, with its reason.
    auto *skipped = player->widget()->findChild<QLabel *>(QStringLiteral("skipped"));
    QVERIFY(skipped);
    QCOMPARE(skipped->text(), QStringLiteral("1 file skipped"));
    QVERIFY2(skipped->toolTip().startsWith(QStringLiteral("missing.mp3: ")), qPrintable(skipped->toolTip()));
    // The end of the list says so, and unloading the finished file keeps that word.
    const QString finished = player->statusText();
    QVERIFY2(finished.startsWith(QStringLiteral("Finished ")), qPrintable(finished));
    player->setFileName(QString());
    QCOMPARE(player->statusText(), finished);
}

void TestWMP::failureShowsReasonAndReportsStopped_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    QVERIFY(QDir(m_dir.path()).mkpath("folder.mp3"));
    QFile empty(m_dir.filePath("empty.wav"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile truncatedHeader(m_dir.filePath("broken.wav"));
    QVERIFY(truncatedHeader.open(QIODevice::WriteOnly));
    truncatedHeader.write("RIFF\x24\x00\x00\x00WAVEfmt ");
    truncatedHeader.close();

    QTest::newRow("missing file") << m_dir.filePath("nowhere/missing.mp3") << "File not found";
    QTest::newRow("text named .mp3") << fixture("text-not-audio.mp3") << "Not a media file";
    QTest::newRow("empty file") << m_dir.filePath("empty.wav") << "Not a media file";
    QTest::newRow("broken header") << m_dir.filePath("broken.wav") << "Not a media file";
    QTest::newRow("folder") << m_dir.filePath("folder.mp3") << "The file cannot be read";
    QTest::newRow("truncated ogg") << fixture("truncated.ogg") << "The file is damaged or in an unsupported format";
}

void TestWMP::failureShowsReasonAndReportsStopped()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    auto player = makePlayer();
    player->showStatus(QStringLiteral("before"));
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    player->setFileName(path);
    // Reported from the event loop, never from inside the call.
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 1, kWaitMs);
    QVERIFY(player->lastStopWasFailure());
    // One failure often posts several errors; only one Stopped may come of them.
    QVERIFY(!spy.wait(kQuietMs));
    QCOMPARE(stops(spy), 1);
    QCOMPARE(player->fileName(), path);

    const QString status = player->statusText();
    QVERIFY2(status.startsWith("Cannot play " + QFileInfo(path).fileName() + ": "), qPrintable(status));
    QVERIFY2(status.endsWith(reason), qPrintable(status));
    const auto *line = player->widget()->findChild<QLabel *>(QStringLiteral("status"));
    QVERIFY(line);
    QCOMPARE(line->text(), status);
    QVERIFY(!anyMessageBox());
    QCOMPARE(player->duration(), 0.0);
}

void TestWMP::durationIsToldOnceKnownWithoutWaiting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("seconds");

    QTest::newRow("wav") << fixture("short.wav") << 0.3;
    QTest::newRow("mp3") << fixture("short.mp3") << 0.576;
    QTest::newRow("aiff") << fixture("short.aiff") << 0.3;
    QTest::newRow("missing") << m_dir.filePath("missing.wav") << 0.0;
}

void TestWMP::durationIsToldOnceKnownWithoutWaiting()
{
    QFETCH(QString, file);
    QFETCH(double, seconds);

    auto player = makePlayer();
    QSignalSpy told(player.get(), &kiro::MediaPlayer::durationChanged);
    QSignalSpy reports(player.get(), &kiro::MediaPlayer::playStateChanged);
    double atPlaying = -1;
    connect(player.get(), &kiro::MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current == kPlaying && atPlaying < 0)
            atPlaying = player->duration();
    });
    QElapsedTimer clock;
    clock.start();
    player->setFileName(file);
    const double early = player->duration();
    // The window thread must never wait for the file to open.
    QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(early <= 0.0 || qAbs(early - seconds) < 0.05);

    if (seconds > 0) {
        QVERIFY(told.count() > 0 || told.wait(kWaitMs));
        QVERIFY2(qAbs(player->duration() - seconds) < 0.05, qPrintable(QString::number(player->duration())));
        // Usually known by the time Playing is reported; a parser still estimating from
        // the first frames tells it a moment later instead (durationChanged above), and
        // what it says at Playing is then nothing rather than a wrong length.
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), kWaitMs);
        QCOMPARE(reports.first().at(1).toInt(), kPlaying);
        QVERIFY2(atPlaying <= 0.0 || qAbs(atPlaying - seconds) < 0.05, qPrintable(QString::number(atPlaying)));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(stops(reports), 1, kWaitMs);
        QCOMPARE(told.count(), 0);
        QCOMPARE(player->duration(), 0.0);
    }
}

void TestWMP::unloadingReportsNothing()
{
    const QString file = m_dir.filePath("long-unload.wav");
    QVERIFY(writeSilentWav(file, kLongWavSamples));
    auto player = makePlayer();
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    player->setFileName(file);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPlaying, kWaitMs);

    player->setFileName(QString());
    QCOMPARE(player->fileName(), QString());
    QCOMPARE(player->duration(), 0.0);
    // Nothing is loaded, so nothing is said to play.
    QCOMPARE(player->statusText(), QStringLiteral("Stopped"));
    // Longer than the rest of the file: its end must not be reported either.
    QVERIFY(!spy.wait(1300));
    QCOMPARE(stops(spy), 0);
    // Play, pause and stop without a file do nothing.
    player->play();
    player->pause();
    player->stop();
    QVERIFY(!spy.wait(kQuietMs));
    QCOMPARE(reports(spy), (QList<Report>{{kLoading, kPlaying}}));
}

void TestWMP::replacingAPlayingFileReportsOnlyTheNewEnd()
{
    const QString first = m_dir.filePath("long-first.wav");
    QVERIFY(writeSilentWav(first, kLongWavSamples));
    auto player = makePlayer();
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    QStringList ended;
    connect(player.get(), &kiro::MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current == kStopped)
            ended << player->fileName();
    });
    player->setFileName(first);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPlaying, kWaitMs);

    player->setFileName(fixture("short.wav"));
    QCOMPARE(spy.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kWaitMs);
    // Past where the replaced file would have ended.
    QVERIFY(!spy.wait(1000));
    QCOMPARE(ended, QStringList{fixture("short.wav")});
    QVERIFY(!player->lastStopWasFailure());

    // Replaced while playing, then destroyed while playing: both must be quiet and safe.
    player->setFileName(first);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPlaying, kWaitMs);
    player.reset();
    // Whatever GStreamer still had queued for the player must find it gone quietly.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

void TestWMP::stopHoldsAtStartAndPlayResumes()
{
    const QString file = m_dir.filePath("long-stop.wav");
    QVERIFY(writeSilentWav(file, kLongWavSamples));
    auto player = makePlayer();
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    player->setFileName(file);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPlaying, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0.2, kWaitMs);

    player->stop();
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPaused, kWaitMs);
    // The rewind runs on the engine's own thread and may land just after the pause.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() < 0.1, kWaitMs);
    // Held past where the file would have ended.
    QVERIFY(!spy.wait(1200));
    QCOMPARE(stops(spy), 0);
    QVERIFY(player->position() < 0.1);
    QCOMPARE(player->fileName(), file);

    // The player area's own buttons act like the compact window's Play and Pause.
    auto *playButton = player->widget()->findChild<QAbstractButton *>(QStringLiteral("play"));
    auto *pauseButton = player->widget()->findChild<QAbstractButton *>(QStringLiteral("pause"));
    QVERIFY(playButton && pauseButton);
    playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPlaying, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0.2, kWaitMs);
    pauseButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), kPaused, kWaitMs);
    const double pausedAt = player->position();
    QVERIFY(!spy.wait(kQuietMs));
    QVERIFY(qAbs(player->position() - pausedAt) < 0.05);
    QCOMPARE(stops(spy), 0);

    auto *seekBar = player->widget()->findChild<QSlider *>(QStringLiteral("seek"));
    QVERIFY(seekBar);
    QCOMPARE(seekBar->maximum(), 1000);
    seekBar->setValue(800);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->position() - 0.8) < 0.05, kWaitMs);
    QCOMPARE(player->playState(), kPaused);

    playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 1, kWaitMs);
    QVERIFY(!player->lastStopWasFailure());
    const QList<QVariant> last = spy.last();
    QCOMPARE(last.at(0).toInt(), kPlaying);

    // Play after the end starts the file again from its beginning.
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 2, kWaitMs);
}

void TestWMP::awkwardPathsPlay_data()
{
    QTest::addColumn<QString>("relative");

    QTest::newRow("hash and spaces") << "a #1 folder/my song #2.wav";
    QTest::newRow("percent and question mark") << "100% sure?.wav";
    QTest::newRow("non-ASCII") << "Motörhead – ärger ß.wav";
    QTest::newRow("brackets and quotes") << "[live] 'take' (2).wav";
}

void TestWMP::awkwardPathsPlay()
{
    QFETCH(QString, relative);

    const QString path = m_dir.filePath(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile::remove(path);
    QVERIFY(QFile::copy(fixture("short.wav"), path));
    auto player = makePlayer();
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    player->setFileName(path);
    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 1, kWaitMs);
    QVERIFY2(!player->lastStopWasFailure(), qPrintable(player->statusText()));
}

void TestWMP::widgetFollowsTheLoadedFile()
{
    auto player = makePlayer();
    QWidget *area = player->widget();
    QVERIFY(area);
    auto *stopButton = area->findChild<QAbstractButton *>(QStringLiteral("stop"));
    QVERIFY(stopButton);
    QVERIFY(!stopButton->isEnabled());

    player->setToolTipText(QStringLiteral("Playing: /music/a.mp3"));
    QCOMPARE(area->toolTip(), QStringLiteral("Playing: /music/a.mp3"));
    player->setFileName(fixture("short.wav"));
    QVERIFY(stopButton->isEnabled());
    player->setFileName(QString());
    QVERIFY(!stopButton->isEnabled());
    player->setToolTipText(QString());
    QCOMPARE(area->toolTip(), QString());

    player->setStopOption(true);
    QVERIFY(player->stopOption());
}

void TestWMP::outlivesItsWidget()
{
    auto player = makePlayer();
    delete player->widget();
    QCOMPARE(player->widget(), nullptr);
    QSignalSpy spy(player.get(), &kiro::MediaPlayer::playStateChanged);
    player->setToolTipText(QStringLiteral("tip"));
    player->setFileName(fixture("short.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(stops(spy), 1, kWaitMs);
    QVERIFY(!player->lastStopWasFailure());
}

void TestWMP::volumeIsTheSlider()
{
    auto player = makePlayer();
    auto *slider = player->widget()->findChild<QSlider *>(QStringLiteral("volume"));
    QVERIFY(slider);
    QSignalSpy changes(player.get(), &kiro::MediaPlayer::volumeChanged);

    // Set from outside: the slider moves with it.
    player->setVolumePercent(40);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(player->volumePercent(), 40);
    // Moved by the user: the player tells it.
    slider->setValue(65);
    QCOMPARE(player->volumePercent(), 65);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().at(0).toInt(), 65);
    player->setVolumePercent(65);
    player->setVolumePercent(250);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(changes.count(), 3);
}

QTEST_MAIN(TestWMP)
#include "tst_wmp.moc"
