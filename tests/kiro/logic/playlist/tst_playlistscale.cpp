#include "logic/playlist/playlist.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <ctime>

using namespace kiro;

namespace {

// Peak resident memory of this process in MB, 0 when the kernel does not say.
int peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return int(line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024);
    }
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

} // namespace

// A million entries of about 60 characters, in shuffled order as a search might give them.
class TestPlayListScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void millionEntries_data()
    {
        QTest::addColumn<int>("accentedEvery");
        QTest::newRow("plain names") << 0;
        QTest::newRow("one name in ten accented") << 10;
    }

    void millionEntries()
    {
        QFETCH(int, accentedEvery);
        const int n = kSanitized ? 100'000 : 1'000'000;
        QRandomGenerator rng(20240611);
        QStringList paths;
        paths.reserve(n);
        for (int i = 0; i < n; ++i) {
            const quint32 v = rng.generate();
            const bool accented = accentedEvery > 0 && i % accentedEvery == 0;
            paths.append(QStringLiteral("/home/listener/Music/Artist %1/Album %2/%3 %4 title %5.mp3")
                             .arg(v % 5000)
                             .arg(v % 7)
                             .arg(v % 20, 2, 10, QLatin1Char('0'))
                             .arg(accented ? QStringLiteral("Chanson été") : QStringLiteral("Track"))
                             .arg(i));
        }

        PlayList list;
        QElapsedTimer timer;
        timer.start();
        list.appendPaths(paths);
        paths = QStringList();
        const qint64 insertMs = timer.restart();
        list.select(n / 2);
        const QString selectedPath = list.Path(n / 2);

        // Wall time for the figure; processor time for the limit, which other work on a
        // busy machine does not inflate.
        qint64 wallMs[4] = {};
        qint64 cpuMs[4] = {};
        for (int mode : {ShowFileName, ShowFolderAndFile, ShowFullPath}) {
            const std::clock_t cpuStart = std::clock();
            timer.restart();
            list.setShowMode(mode);
            list.SubDir();
            wallMs[mode] = timer.elapsed();
            cpuMs[mode] = qint64(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
        }
        const int peakMb = peakResidentMb();

        qInfo("%d entries: insert %lld ms; SubDir wall/cpu ms: mode 1 %lld/%lld, mode 2 %lld/%lld, mode 3 %lld/%lld; "
              "peak RSS %d MB",
              n, insertMs, wallMs[1], cpuMs[1], wallMs[2], cpuMs[2], wallMs[3], cpuMs[3], peakMb);

        QCOMPARE(list.count(), n);
        QCOMPARE(list.Path(list.SelectedEntry()), selectedPath);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        for (int i = 1; i < n; i += 997)
            QVERIFY2(collator.compare(list.Display(i - 1), list.Display(i)) <= 0, qPrintable(list.Display(i)));
        if (kSanitized)
            QSKIP("Timing and memory limits are not checked under the sanitizers");
        // On a quiet machine a switch takes under a second; the limit leaves room for a
        // machine busy with other builds and still fails collator-only sorting, which
        // takes four seconds and more for full paths.
        QVERIFY2(std::max({cpuMs[1], cpuMs[2], cpuMs[3]}) < 3000, "a display mode switch took 3 s or more");
        QVERIFY2(peakMb < 250, "the process grew to 250 MB or more");
    }
};

QTEST_MAIN(TestPlayListScale)
#include "tst_playlistscale.moc"
