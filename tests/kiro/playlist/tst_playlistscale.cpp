/*
 * Builds a large PlayList, switches its display mode three times with a SubDir call after each,
 * and then checks the result, the time and the memory. The selected entry's path is noted before
 * the switches, because the entry may end up on another row. Count, selection and order are
 * checked before the limits, so a sanitizer build, which stops short of the limits, still covers
 * them.
 */
#include "playlist/playlist.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace kiro;

namespace {

// Peak resident memory of this process in MB, 0 when the kernel does not say.
int peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The wanted line looks like "VmHWM:   204800 kB"; past the six-character label the first word
    // is 204800, which gives 200 MB.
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

    void millionEntries()
    {
        const int n = kSanitized ? 100'000 : 1'000'000;
        // The fixed seed gives the same paths in each run, so timings can be compared.
        QRandomGenerator rng(20240611);
        QStringList paths;
        paths.reserve(n);
        for (int i = 0; i < n; ++i) {
            const quint32 v = rng.generate();
            paths.append(QStringLiteral("/home/listener/Music/Artist %1/Album %2/%3 Track title %4.mp3")
                             .arg(v % 5000)
                             .arg(v % 7)
                             .arg(v % 20, 2, 10, QLatin1Char('0'))
                             .arg(i));
        }

        PlayList list;
        QElapsedTimer timer;
        timer.start();
        list.appendPaths(paths);
        // Drops the test's own list before the switches; the peak figure still counts what was
        // held during the insert.
        paths = QStringList();
        const qint64 insertMs = timer.restart();
        list.select(n / 2);
        const QString selectedPath = list.Path(n / 2);

        list.setShowMode(ShowFileName);
        list.SubDir();
        const qint64 toFileNameMs = timer.restart();
        list.setShowMode(ShowFolderAndFile);
        list.SubDir();
        const qint64 toFolderMs = timer.restart();
        list.setShowMode(ShowFullPath);
        list.SubDir();
        const qint64 toFullPathMs = timer.restart();
        // Read before the checks, so the collator's work is not counted.
        const int peakMb = peakResidentMb();

        qInfo("%d entries: insert %lld ms; SubDir to mode 1 %lld ms, mode 2 %lld ms, mode 3 %lld ms; peak RSS %d MB",
              n, insertMs, toFileNameMs, toFolderMs, toFullPathMs, peakMb);

        QCOMPARE(list.count(), n);
        QCOMPARE(list.Path(list.SelectedEntry()), selectedPath);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        // Steps of 997 compare about 1,000 neighbouring pairs of the million; equal names pass.
        for (int i = 1; i < n; i += 997)
            QVERIFY2(collator.compare(list.Display(i - 1), list.Display(i)) <= 0, qPrintable(list.Display(i)));
        if (kSanitized)
            QSKIP("Timing and memory limits are not checked under the sanitizers");
        QVERIFY2(std::max({toFileNameMs, toFolderMs, toFullPathMs}) < 2000, "a display mode switch took 2 s or more");
        QVERIFY2(peakMb < 250, "the process grew to 250 MB or more");
    }
};

QTEST_MAIN(TestPlayListScale)
#include "tst_playlistscale.moc"
