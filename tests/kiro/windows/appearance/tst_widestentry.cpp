/*
 * Checks how the widest entry of a play list is found and that the main window's list has room for
 * it. Two table-driven tests take the steps apart: the shortlist by character count, then the pick
 * by pixel width, with and without kept widths. The other two put the names into a full window
 * built on fakes, and time the search over a million entries.
 */
#include "logic/playlist/longestnames.h"
#include "logic/playlist/playlist.h"
#include "windows/appearance/namewidths.h"
#include "windows/appearance/widestentry.h"
#include "windows/mainwindow/mainwindowrig.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QListView>
#include <QTest>

using namespace kiro;

class TestWidestEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longestByCharacters_data();
    void longestByCharacters();
    void widestInPixels_data();
    void widestInPixels();
    void columnHoldsTheWidestName();
    void millionEntriesAreQuick();
};

void TestWidestEntry::longestByCharacters_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("empty") << QStringList{} << 3 << QList<int>{};
    QTest::newRow("fewer than the limit: all") << QStringList{"a", "bbb", "cc"} << 3 << QList<int>{0, 1, 2};
    // The places go to "aaaa" with 4 characters and "ddd" with 3; the result is ascending by
    // index, not by length.
    QTest::newRow("the longest, in list order") << QStringList{"aaaa", "b", "cc", "ddd", "e"} << 2 << QList<int>{0, 3};
    // "aaa" takes one of three places, and three names of two characters compete for the other
    // two: indexes 0 and 2 win, 3 is left out.
    QTest::newRow("ties go to the earlier") << QStringList{"xx", "aaa", "yy", "zz"} << 3 << QList<int>{0, 1, 2};
    QTest::newRow("empty names count") << QStringList{"", "", "a"} << 2 << QList<int>{0, 2};
}

void TestWidestEntry::longestByCharacters()
{
    QFETCH(QStringList, names);
    QFETCH(int, limit);
    QFETCH(QList<int>, indexes);
    PlayList list;
    // With full paths shown, the table's strings are themselves the display names, so their
    // lengths are the ones compared.
    list.setShowMode(ShowFullPath);
    list.appendPaths(names);
    QCOMPARE(longestDisplayNames(list, limit), indexes);
}

void TestWidestEntry::widestInPixels_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("widest");
    // More characters is not wider: the narrow name has the most letters.
    QTest::newRow("three names, the wide one shorter")
        << QStringList{"/m/Rock/MWMWMW.ogg", "/m/ii/iiiiiiiiiiiiiiiiiiiiiii.mp3", "/m/a/b.wav"} << 0;
    QTest::newRow("the widest last") << QStringList{"/m/ii/iiiiiiiiiiiiiiiiiiiii.mp3", "/m/WW/WWWWWWWWWWWW.flac"} << 1;
}

void TestWidestEntry::widestInPixels()
{
    QFETCH(QStringList, paths);
    QFETCH(int, widest);
    PlayList list;
    list.appendPaths(paths);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QFontMetrics metrics(font);
    QCOMPARE(widestEntry(list, metrics), widest);
    // Measures each name directly, which confirms the expected index without relying on
    // widestEntry.
    for (int i = 0; i < list.count(); ++i)
        QVERIFY(metrics.horizontalAdvance(list.Display(i)) <= metrics.horizontalAdvance(list.Display(widest)));

    // Kept widths give the same answer, and another font's are measured anew.
    NameWidths widths;
    QCOMPARE(widestEntry(list, metrics, &widths), widest);
    // The first call started with empty widths; this one meets what that call left behind.
    QCOMPARE(widestEntry(list, metrics, &widths), widest);
    font.setPointSize(30);
    const QFontMetrics larger(font);
    // The same object has just served the 10 point font, so a width kept from it would be too
    // small at 30 points.
    QCOMPARE(widths.advance(larger, list.Display(widest)), larger.horizontalAdvance(list.Display(widest)));
}

void TestWidestEntry::columnHoldsTheWidestName()
{
    // In a list of three, the name with the most characters was measured and the wider
    // one was cut ("Rock/gamma.o...").
    test::Rig rig;
    // The window and its play list exist only after open(), so entries can be added only from here
    // on.
    rig.open();
    rig.addEntries({"/m/Rock/MWMWMW.ogg", "/m/ii/iiiiiiiiiiiiiiiiiiiiiii.mp3", "/m/a/b.wav"});
    QVERIFY(rig.showAndActivate());
    QListView *view = rig.list();
    const int column = view->gridSize().width();
    for (const QString &name : rig.shownNames())
        QVERIFY2(view->fontMetrics().horizontalAdvance(name) < column, qPrintable(name));
    const QModelIndex wide = view->model()->index(0, 0);
    QCOMPARE(wide.data().toString(), QStringLiteral("Rock/MWMWMW.ogg"));
    QVERIFY(view->visualRect(wide).width() >= view->fontMetrics().horizontalAdvance(wide.data().toString()));
}

void TestWidestEntry::millionEntriesAreQuick()
{
    PlayList list;
    QStringList paths;
    paths.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        paths.append(QStringLiteral("/music/folder %1/track %2.flac").arg(i % 997).arg(i));
    // Building the list stays outside the timed part.
    list.appendPaths(paths);
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    QElapsedTimer clock;
    clock.start();
    // No kept widths are passed, so the time includes all the measuring.
    const int widest = widestEntry(list, metrics);
    const qint64 elapsed = clock.elapsed();
    qInfo("widest of 1,000,000 entries: %lld ms", elapsed);
    QVERIFY(widest >= 0);
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
}

QTEST_MAIN(TestWidestEntry)
#include "tst_widestentry.moc"
