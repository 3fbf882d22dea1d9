// A list of 1,000 files that are all gone, played through the real player in each order:
// every failure moves on, and once as many files in a row have failed as the list holds,
// playback stops with its reason in the status line instead of going round for ever.

#include "hardeningrig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

constexpr int kEntries = 1000;
// Generous for a loaded two-core machine: a missing file fails in a few milliseconds.
constexpr int kWaitMs = 240000;

} // namespace

class TestMissingFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOrderStops_data();
    void everyOrderStops();
};

void TestMissingFiles::everyOrderStops_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::newRow("list order") << false << false;
    QTest::newRow("Repeat") << true << false;
    QTest::newRow("Random") << false << true;
    QTest::newRow("Repeat and Random") << true << true;
}

void TestMissingFiles::everyOrderStops()
{
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (int i = 0; i < kEntries; ++i)
        paths << dir.filePath(QStringLiteral("gone/%1 missing.mp3").arg(i, 4, 10, QLatin1Char('0')));

    RealPlayerRig rig(paths);
    rig.view.order.setRepeat(repeat);
    rig.view.order.setRandom(random);
    int failures = 0;
    int ends = 0;
    QStringList tried;
    connect(&rig.player, &MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current != int(PlayState::Stopped))
            return;
        ++(rig.player.lastStopWasFailure() ? failures : ends);
        tried << rig.player.fileName();
    });

    rig.wire();
    rig.playback.StartPlaying(false);
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.stopped, 1, kWaitMs);
    QCOMPARE(failures, kEntries);
    QCOMPARE(ends, 0);
    if (!repeat && !random)
        QCOMPARE(tried, paths);
    if (repeat && !random)
        QCOMPARE(tried, QStringList(kEntries, paths.first()));
    if (random && !repeat) {
        // Each entry once: the random cycle never picks a marked entry.
        QStringList sorted = tried;
        sorted.sort();
        QCOMPARE(sorted, paths);
    }

    const QString stopMessage = Playback::failureStopMessage(kEntries, kEntries);
    QCOMPARE(stopMessage, QStringLiteral("Stopped: the last 1000 files tried could not be played."));
    QCOMPARE(rig.player.statusText(), stopMessage);
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.playback.playState(), PlayState::Stopped);
    QCOMPARE(rig.playback.failuresInARow(), 0);
    QCOMPARE(rig.list.unmarkedCount(), kEntries);

    // Nothing is left running: no report comes later, the status line stays.
    QSignalSpy later(&rig.player, &MediaPlayer::playStateChanged);
    QVERIFY(!later.wait(500));
    QCOMPARE(later.count(), 0);
    QCOMPARE(rig.player.statusText(), stopMessage);
    QCOMPARE(rig.view.stopped, 1);
}

QTEST_MAIN(TestMissingFiles)

#include "tst_missingfiles.moc"
