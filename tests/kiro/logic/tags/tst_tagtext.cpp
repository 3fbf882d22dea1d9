// What the list makes of tags: titles, lengths, the list's total, the order of reading.
#include "logic/playlist/playlist.h"
#include "logic/tags/listtagstate.h"
#include "logic/tags/tagtext.h"

#include <QTest>

#include <limits>

using namespace kiro;

namespace {

// A fixed locale, so that grouping such as 1,234 does not depend on the machine the test runs on.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TagInfo timed(qint64 ms)
{
    TagInfo tags;
    tags.lengthMs = ms;
    return tags;
}

} // namespace

class TestTagText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagTitle_data();
    void tagTitle();
    void lengthText_data();
    void lengthText();
    void listLengthText_data();
    void listLengthText();
    void listLengthFollowsTheList();
    void listLengthSaturates_data();
    void listLengthSaturates();
    void scanOrder_data();
    void scanOrder();
    void scanOrderOfALongList();
};

void TestTagText::tagTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("shown");
    QTest::newRow("both") << "Halo" << "Beyoncé" << "Beyoncé - Halo";
    QTest::newRow("title only") << "Halo" << "" << "Halo";
    // An artist without a title gives an empty text, not the artist's name.
    QTest::newRow("artist only") << "" << "Beyoncé" << "";
    QTest::newRow("neither") << "" << "" << "";
}

void TestTagText::tagTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, artist);
    TagInfo tags;
    tags.title = title;
    tags.artist = artist;
    // Inside the class the bare name means the test method, which hides the free function; kiro::
    // reaches the function under test.
    QTEST(kiro::tagTitle(tags), "shown");
}

void TestTagText::lengthText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "0:00:00";
    QTest::newRow("negative") << qint64(-5000) << "0:00:00";
    // Lengths go to the nearest second, half a second up: 1499 ms gives 1 s, 1500 ms gives 2 s.
    QTest::newRow("rounded down") << qint64(1499) << "0:00:01";
    QTest::newRow("rounded up") << qint64(1500) << "0:00:02";
    QTest::newRow("minutes") << qint64(200000) << "0:03:20";
    QTest::newRow("hours") << qint64((4 * 3600 + 5 * 60 + 6) * 1000LL) << "4:05:06";
    QTest::newRow("just under a day") << qint64(86399000) << "23:59:59";
    QTest::newRow("a day") << qint64(86400000) << "1 day 0:00:00";
    QTest::newRow("days") << qint64(((3 * 24 + 4) * 3600 + 5 * 60 + 6) * 1000LL) << "3 days 4:05:06";
    // The product, 106,617,600,000, passes 32 bits, hence the LL on the first factor.
    QTest::newRow("thousands of days") << qint64(1234LL * 86400000) << "1,234 days 0:00:00";
    // Lengths from a damaged tag or cache row: no overflow on the way to the text.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "106,751,991,167 days 7:12:56";
    // The largest value ends in 807 ms and rounds up to second 56; 400 less ends in 407 ms and
    // rounds down to 55. Adding 500 before dividing would overflow in both rows.
    QTest::newRow("largest, rounded down") << std::numeric_limits<qint64>::max() - 400
                                           << "106,751,991,167 days 7:12:55";
    // Negating this value would overflow, as it has no positive counterpart; like the other
    // negative length above, it reads as zero.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "0:00:00";
}

void TestTagText::lengthText()
{
    QFETCH(qint64, ms);
    QTEST(kiro::lengthText(ms, kEnglish), "text");
}

void TestTagText::listLengthText_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("timed");
    QTest::addColumn<qint64>("totalMs");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const qint64 long_ = ((3 * 24 + 4) * 3600 + 5 * 60 + 6) * 1000LL;
    QTest::newRow("empty") << 0 << 0 << qint64(0) << kEnglish << "0 files";
    QTest::newRow("one, no length") << 1 << 0 << qint64(0) << kEnglish << "1 file";
    QTest::newRow("one, known") << 1 << 1 << qint64(200000) << kEnglish << "1 file, 0:03:20";
    QTest::newRow("all known") << 1234 << 1234 << long_ << kEnglish << "1,234 files, 3 days 4:05:06";
    // With 10 of 1,234 files timed the total is a lower bound, so the text says "at least": 7,800
    // s is 2:10:00. With none timed, as in the next row, no length is shown at all.
    QTest::newRow("some known") << 1234 << 10 << qint64(7800000) << kEnglish << "1,234 files, at least 2:10:00";
    QTest::newRow("none known") << 1234 << 0 << qint64(0) << kEnglish << "1,234 files";
    // The locale sets the grouping, here points; the words stay English.
    QTest::newRow("German grouping") << 1234567 << 1234567 << qint64(3600000) << QLocale(QLocale::German)
                                     << "1.234.567 files, 1:00:00";
}

void TestTagText::listLengthText()
{
    QFETCH(int, files);
    QFETCH(int, timed);
    QFETCH(qint64, totalMs);
    QFETCH(QLocale, locale);
    QTEST(kiro::listLengthText(ListLength{files, timed, totalMs}, locale), "text");
}

void TestTagText::listLengthFollowsTheList()
{
    // /m/c.mp3 has tags but no length, so it must count as a file and not as timed. The last path
    // is not put in the list, so its 999,000 ms must stay out of the totals.
    const QHash<QString, TagInfo> tags{{"/m/a.mp3", timed(60000)},
                                       {"/m/b.mp3", timed(120000)},
                                       {"/m/c.mp3", TagInfo{}},
                                       {"/elsewhere.mp3", timed(999000)}};
    PlayList list;
    // An entry twice counts twice; a path the tags lack has no length.
    list.appendPaths({"/m/a.mp3", "/m/b.mp3", "/m/a.mp3"});
    QCOMPARE(listLength(list, tags), (ListLength{3, 3, 240000}));
    list.removeAt(1);
    QCOMPARE(listLength(list, tags), (ListLength{2, 2, 120000}));
    list.appendPaths({"/m/c.mp3", "/m/d.mp3"});
    QCOMPARE(listLength(list, tags), (ListLength{4, 2, 120000}));
    // Without tags the four files still count, with none timed.
    QCOMPARE(listLength(list, {}), (ListLength{4, 0, 0}));
    list.clear();
    QCOMPARE(listLength(list, tags), (ListLength{}));
}

void TestTagText::listLengthSaturates_data()
{
    QTest::addColumn<QList<qint64>>("lengths");
    QTest::addColumn<int>("timed");
    QTest::addColumn<qint64>("totalMs");
    const qint64 most = std::numeric_limits<qint64>::max();
    QTest::newRow("one largest") << QList<qint64>{most} << 1 << most;
    QTest::newRow("two largest") << QList<qint64>{most, most} << 2 << most;
    // 60,000 plus the maximum would overflow; the total stops at the maximum and both files still
    // count as timed.
    QTest::newRow("largest after a minute") << QList<qint64>{60000, most} << 2 << most;
    QTest::newRow("just fits") << QList<qint64>{most - 1, 1} << 2 << most;
    // A negative length is left out: one file timed and a total of 1,000 ms, rather than a huge
    // negative sum.
    QTest::newRow("smallest is no length") << QList<qint64>{std::numeric_limits<qint64>::min(), 1000} << 1
                                           << qint64(1000);
}

// Each length under a path of its own, as the tag cache hands them over.
void TestTagText::listLengthSaturates()
{
    QFETCH(QList<qint64>, lengths);
    QHash<QString, TagInfo> tags;
    PlayList list;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const QString path = QStringLiteral("/m/%1.mp3").arg(i);
        tags.insert(path, timed(lengths.at(i)));
        list.appendPaths({path});
    }
    QFETCH(int, timed);
    QFETCH(qint64, totalMs);
    const ListLength length = listLength(list, tags);
    QCOMPARE(length, (ListLength{int(lengths.size()), timed, totalMs}));
    QVERIFY(!kiro::listLengthText(length, kEnglish).isEmpty());
}

void TestTagText::scanOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("rest");
    QTest::addColumn<QStringList>("order");
    // The list is /0 … /7; /2 and /5 are known.
    QTest::newRow("view in the middle, then the rest")
        << 3 << 3 << true << QStringList{"/3", "/4", "/0", "/1", "/6", "/7"};
    QTest::newRow("view only") << 3 << 3 << false << QStringList{"/3", "/4"};
    QTest::newRow("view at the start") << 0 << 2 << true << QStringList{"/0", "/1", "/3", "/4", "/6", "/7"};
    // The view would run to 105, past the last entry, 7: it is cut at the end, and the rest starts
    // again from /0.
    QTest::newRow("view past the end") << 6 << 100 << true << QStringList{"/6", "/7", "/0", "/1", "/3", "/4"};
    QTest::newRow("no view") << 0 << 0 << true << QStringList{"/0", "/1", "/3", "/4", "/6", "/7"};
    // A first of -4 is taken as 0 and the count stays 2; cutting the range -4 to -3 down to the
    // list instead would leave it empty.
    QTest::newRow("bad first") << -4 << 2 << false << QStringList{"/0", "/1"};
    // Nothing known yet (a list just found): every path, still the view first.
    QTest::newRow("none known, view in the middle")
        << 3 << 3 << true << QStringList{"/3", "/4", "/5", "/0", "/1", "/2", "/6", "/7"};
    QTest::newRow("none known, view only") << 6 << 5 << false << QStringList{"/6", "/7"};
}

void TestTagText::scanOrder()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(bool, rest);
    PlayList list;
    for (int i = 0; i < 8; ++i)
        list.appendPaths({QStringLiteral("/%1").arg(i)});
    // /2 holds default tags with no length and is known all the same: having an entry decides, not
    // what is in it.
    QHash<QString, TagInfo> known{{"/2", TagInfo{}}, {"/5", timed(1)}};
    // The row's name steers the test: rows that begin with "none known" run with an empty hash, so
    // renaming one changes what it checks.
    if (QByteArray(QTest::currentDataTag()).startsWith("none known"))
        known.clear();
    QTEST(tagScanOrder(list, known, first, count, rest).toStringList(), "order");
}

// A list long enough for its paths to be packed on several threads comes out whole and
// in the same order.
void TestTagText::scanOrderOfALongList()
{
    constexpr int kEntries = 60000;
    QStringList paths;
    // Whole-number division puts 37 tracks in a row into one folder: 0 to 36 in folder 0, 37 to 73
    // in folder 1.
    for (int i = 0; i < kEntries; ++i)
        paths << QStringLiteral("/music/folder %1/track %2.mp3").arg(i / 37).arg(i);
    PlayList list;
    list.appendPaths(paths);
    const int first = 41000;
    const int count = 300;
    // The view, 41,000 to 41,299, then 0 to 40,999, then 41,300 to 59,999: 300 + 41,000 + 18,700 =
    // 60,000, so a lost or doubled path would show.
    const QStringList expected = paths.mid(first, count) + paths.mid(0, first) + paths.mid(first + count);
    // A default view knows no path, so nothing is left out.
    QCOMPARE(tagScanOrder(list, TagsView(), first, count, true).toStringList(), expected);
    QCOMPARE(tagScanOrder(list, TagsView(), first, count, false).toStringList(), paths.mid(first, count));
}

QTEST_GUILESS_MAIN(TestTagText)
#include "tst_tagtext.moc"
