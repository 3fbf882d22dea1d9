// 2,000 tiny files played through the real player in Random order: every entry plays
// exactly once, then playback stops; the process's memory and open descriptors stay
// level over the run instead of growing with each file.

#include "hardeningrig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

constexpr int kEntries = 2000;
// 20 ms of sound: the run is bound by how fast files are opened, not by their length.
constexpr quint32 kSamples = 160;
constexpr int kWaitMs = 600000;
// Checkpoints at every quarter; growth is measured from the first, once everything
// that is made once (GStreamer's plugins, the pipeline, caches) exists.
constexpr int kCheckEvery = kEntries / 4;
// Generous: a leak of a few kilobytes per file would still show as megabytes.
constexpr qint64 kMaxGrowthKb = 24 * 1024;
constexpr int kMaxFdGrowth = 4;

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomRunPlaysEachOnceAndStaysLevel();
};

void TestSoak::randomRunPlaysEachOnceAndStaysLevel()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (int i = 0; i < kEntries; ++i) {
        paths << dir.filePath(QStringLiteral("%1 tiny.wav").arg(i, 4, 10, QLatin1Char('0')));
        QVERIFY(writeSilentWav(paths.last(), kSamples));
    }

    RealPlayerRig rig(paths);
    rig.view.order.setRandom(true);
    QHash<QString, int> played;
    int failures = 0;
    QList<qint64> resident;
    QList<int> descriptors;
    connect(&rig.player, &MediaPlayer::playStateChanged, this, [&](int, int current) {
        if (current != int(PlayState::Stopped))
            return;
        if (rig.player.lastStopWasFailure())
            ++failures;
        ++played[rig.player.fileName()];
        const int ended = played.size() + failures;
        if (ended % kCheckEvery == 0 && resident.size() < kEntries / kCheckEvery) {
            resident << residentKb();
            descriptors << openDescriptors();
        }
    });

    QElapsedTimer clock;
    clock.start();
    rig.wire();
    rig.playback.StartPlaying(false);
    QTRY_COMPARE_WITH_TIMEOUT(rig.view.stopped, 1, kWaitMs);
    const auto joined = [](const auto &values) {
        QStringList texts;
        for (const auto value : values)
            texts << QString::number(value);
        return texts.join(QLatin1Char(' '));
    };
    qInfo("%d files in %lld ms; resident KB %s; descriptors %s", kEntries, clock.elapsed(),
          qPrintable(joined(resident)), qPrintable(joined(descriptors)));

    QCOMPARE(failures, 0);
    QCOMPARE(played.size(), kEntries);
    for (auto it = played.cbegin(); it != played.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" played %1 times").arg(it.value())));
    QVERIFY(QSet<QString>(paths.cbegin(), paths.cend()) == QSet<QString>(played.keyBegin(), played.keyEnd()));
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.list.unmarkedCount(), kEntries);

    QCOMPARE(resident.size(), 4);
    QVERIFY(!resident.contains(-1));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back in its quarantine, so resident memory
    // grows under it whatever the program does; the plain build checks the level.
    QVERIFY2(resident.last() - resident.first() <= kMaxGrowthKb,
             qPrintable(QStringLiteral("resident memory grew by %1 KB").arg(resident.last() - resident.first())));
#endif
    QVERIFY2(descriptors.last() - descriptors.first() <= kMaxFdGrowth,
             qPrintable(QStringLiteral("open descriptors grew from %1 to %2").arg(descriptors.first()).arg(descriptors.last())));
}

QTEST_MAIN(TestSoak)

#include "tst_soak.moc"
