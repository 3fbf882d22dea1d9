// The compact tag table: every path and text comes back exactly as it went in, paths
// that differ in any unit are kept apart, and a replaced reading keeps its place.
#include "logic/tags/tagtable.h"

#include <QTest>

using namespace kiro;

namespace {

TagInfo tags(const QString &title, const QString &artist, const QString &album, int track = 0, qint64 ms = 0)
{
    return TagInfo{title, artist, album, track, ms};
}

// A string of the given UTF-16 units, lone surrogates included.
QString units(std::initializer_list<char16_t> list)
{
    // The QChar constructor copies the units as they stand, without decoding, so a lone 0xD800
    // survives; the copy also outlives the list, whose array ends with the call.
    return QString(reinterpret_cast<const QChar *>(list.begin()), qsizetype(list.size()));
}

} // namespace

class TestTagTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void pathsDifferingInOneUnitStayApart_data();
    void pathsDifferingInOneUnitStayApart();
    void replacingKeepsTheIndex();
    void manyEntries();
    void cachedReadings();
    void viewsReadEitherKind();
};

void TestTagTable::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TagInfo>("info");
    QTest::newRow("plain") << "/m/Pop/01 Halo.mp3" << tags("Halo", "Beyoncé", "I Am", 2, 261000);
    QTest::newRow("no folder") << "song.mp3" << tags("Song", "", "", 1, 1);
    QTest::newRow("root folder") << "/a.ogg" << tags("", "", "", 0, 0);
    QTest::newRow("empty name") << "/m/folder/" << tags("T", "", "", 0, 0);
    QTest::newRow("empty path") << "" << tags("Empty", "", "", 0, 0);
    // In UTF-8, ü, Ω and Ŧ take two bytes for one UTF-16 unit, the next row's kanji and kana
    // three, and the pairs after that four bytes for two units. Byte lengths and unit lengths
    // therefore differ in each of these rows.
    QTest::newRow("two bytes a unit") << "/müsik/ñandú.flac" << tags("Ωmega", "Ærø", "Ŧ", 3, 5);
    QTest::newRow("three bytes a unit") << "/音楽/曲.mp3" << tags("夜の曲", "歌手", "アルバム", 4, 6);
    QTest::newRow("surrogate pairs") << QString::fromUtf8("/m/\U0001F3B5.mp3")
                                     << tags(QString::fromUtf8("\U0001F3B5 \U0001D11E"), "", "", 0, 0);
    // A lone surrogate has no valid UTF-8 form. An ordinary conversion would turn it into U+FFFD,
    // and the comparison with the original would fail.
    QTest::newRow("lone surrogates") << units({u'/', u'x', u'/', 0xD800, u'a'})
                                     << tags(units({0xDC00}), units({u'b', 0xDBFF}), units({0xDFFF, 0xD800}), 0, 0);
    // The run of 70,000 letters passes 65,535 units by itself; the title passes that in UTF-8
    // bytes, 40,000 × 2 = 80,000, though not in units. A length cut to 16 bits would come back
    // wrong.
    QTest::newRow("texts longer than a block") << "/" + QString(70000, u'a') + "/x.mp3"
                                               << tags(QString(40000, u'é'), QString(20000, u'音'), "", 0, 0);
    QTest::newRow("largest numbers") << "/n.mp3" << tags("", "", "", std::numeric_limits<int>::max(),
                                                         std::numeric_limits<qint64>::max());
    QTest::newRow("negative numbers") << "/n.mp3" << tags("", "", "", -1, -5000000000LL);
}

void TestTagTable::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(TagInfo, info);
    TagTable table;
    // A first entry moves the row's path off index 0 and gives the table something to mix up. No
    // row may use this path: it would replace the entry and leave a size of 1.
    table.insert(QStringLiteral("/other/b.mp3"), tags("Other", "Ann", "Album"));
    const int index = table.insert(path, info);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.indexOf(path), index);
    QCOMPARE(table.pathAt(index), path);
    QCOMPARE(table.at(index), info);
    QCOMPARE(table.lengthMsAt(index), info.lengthMs);
    QCOMPARE(table.value(path), info);
    QCOMPARE(table.value(QStringLiteral("/other/b.mp3")), tags("Other", "Ann", "Album"));
    QCOMPARE(table.toHash(), (QHash<QString, TagInfo>{{path, info}, {"/other/b.mp3", tags("Other", "Ann", "Album")}}));
}

void TestTagTable::pathsDifferingInOneUnitStayApart_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("asked");
    QTest::newRow("other name") << "/m/a.mp3" << "/m/b.mp3";
    QTest::newRow("other folder") << "/m/a.mp3" << "/n/a.mp3";
    // Both give /m/abc once the last slash is dropped, so a key made of folder and name run
    // together would confuse them: /m/ab + c against /m/a + bc.
    QTest::newRow("folder and name split elsewhere") << "/m/ab/c" << "/m/a/bc";
    QTest::newRow("longer") << "/m/a.mp3" << "/m/a.mp33";
    QTest::newRow("case") << "/m/a.mp3" << "/m/A.mp3";
    QTest::newRow("no folder, then a folder") << "a.mp3" << "/a.mp3";
    // A lossy conversion to UTF-8 writes U+FFFD for the lone 0xD800 and so makes both paths equal.
    // In the next row the first path holds the one character U+1F3B5, the second two lone
    // surrogates.
    QTest::newRow("lone surrogate, replacement character") << units({u'/', 0xD800}) << units({u'/', 0xFFFD});
    QTest::newRow("pair, its halves swapped") << units({u'/', 0xD83C, 0xDFB5}) << units({u'/', 0xDFB5, 0xD83C});
}

void TestTagTable::pathsDifferingInOneUnitStayApart()
{
    QFETCH(QString, kept);
    QFETCH(QString, asked);
    TagTable table;
    QVERIFY(!table.contains(asked));
    table.insert(kept, tags("Kept", "", ""));
    QVERIFY(table.contains(kept));
    QVERIFY(!table.contains(asked));
    QCOMPARE(table.find(asked), std::nullopt);
    table.insert(asked, tags("Asked", "", ""));
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.value(kept).title, QStringLiteral("Kept"));
    QCOMPARE(table.value(asked).title, QStringLiteral("Asked"));
}

void TestTagTable::replacingKeepsTheIndex()
{
    TagTable table;
    const int a = table.insert(QStringLiteral("/m/a.mp3"), tags("One", "Ann", "First", 1, 100));
    const int b = table.insert(QStringLiteral("/m/b.mp3"), tags("Two", "Ann", "First", 2, 200));
    // An insert under a known path returns the old index and adds nothing. The new tags replace
    // the old ones whole: the empty title wipes "One" instead of leaving it in place.
    QCOMPARE(table.insert(QStringLiteral("/m/a.mp3"), tags("", "Bob", "", 0, 0)), a);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(a), tags("", "Bob", "", 0, 0));
    // The other reading keeps the texts the replaced one shared with it.
    QCOMPARE(table.at(b), tags("Two", "Ann", "First", 2, 200));
}

void TestTagTable::manyEntries()
{
    // Past every growth of the slots, with texts shared among many entries.
    TagTable table;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        // Entry 100 becomes /m/3/100.mp3 with Title 100 and Artist 9, as 100 % 97 = 3 and 100 % 13
        // = 9. Folders, artists and the album repeat, while each file name and title is new.
        table.insert(QStringLiteral("/m/%1/%2.mp3").arg(i % 97).arg(i),
                     tags(QStringLiteral("Title %1").arg(i), QStringLiteral("Artist %1").arg(i % 13), "Album", i, i));
    }
    QCOMPARE(table.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("/m/%1/%2.mp3").arg(i % 97).arg(i);
        const int index = table.indexOf(path);
        QCOMPARE(index, i);
        QCOMPARE(table.at(index),
                 tags(QStringLiteral("Title %1").arg(i), QStringLiteral("Artist %1").arg(i % 13), "Album", i, i));
        // The name exists, but in the folder before this one: 96.mp3 is in /m/96 and is asked for
        // in /m/0.
        QVERIFY(!table.contains(QStringLiteral("/m/%1/%2.mp3").arg((i + 1) % 97).arg(i)));
    }
}

void TestTagTable::cachedReadings()
{
    CachedTagTable table;
    const CachedTags a{QStringLiteral("/m/a.mp3"), FileStamp{10, 20}, tags("A", "", "", 1, 2), 30};
    // A stamp of -1, default tags and a zero time are still a stored reading, not a missing one.
    const CachedTags b{QStringLiteral("/m/b.mp3"), FileStamp{-1, 0}, TagInfo{}, 0};
    table.insert(a);
    table.insert(b);
    for (const CachedTags &want : {a, b}) {
        const std::optional<CachedTags> got = table.find(want.path);
        // QVERIFY leaves the test function on failure, so an empty result is not dereferenced
        // below.
        QVERIFY(got);
        QCOMPARE(got->path, want.path);
        QCOMPARE(got->stamp, want.stamp);
        QCOMPARE(got->tags, want.tags);
        QCOMPARE(got->seenMs, want.seenMs);
    }
    table.insert(CachedTags{a.path, FileStamp{11, 21}, tags("A2", "", ""), 31});
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.find(a.path)->stamp, (FileStamp{11, 21}));
    QCOMPARE(table.find(a.path)->seenMs, 31);
    QCOMPARE(table.find(a.path)->tags.title, QStringLiteral("A2"));
    QVERIFY(!table.find(QStringLiteral("/m/c.mp3")));
}

void TestTagTable::viewsReadEitherKind()
{
    TagTable table;
    table.insert(QStringLiteral("/m/a.mp3"), tags("A", "", "", 0, 500));
    const QHash<QString, TagInfo> hash{{QStringLiteral("/m/a.mp3"), tags("A", "", "", 0, 500)}};
    // One view reads the table, the other the hash; both hold the same single entry, so one set of
    // checks serves both. Table and hash are declared outside the loop and outlive the views.
    for (const TagsView view : {TagsView(table), TagsView(&hash)}) {
        QVERIFY(view);
        QCOMPARE(view.size(), 1);
        QVERIFY(view.contains(QStringLiteral("/m/a.mp3")));
        QCOMPARE(view.find(QStringLiteral("/m/a.mp3")), tags("A", "", "", 0, 500));
        QCOMPARE(view.lengthOf(QStringLiteral("/m/a.mp3")), 500);
        QVERIFY(!view.contains(QStringLiteral("/m/b.mp3")));
        QCOMPARE(view.lengthOf(QStringLiteral("/m/b.mp3")), std::nullopt);
    }
    // A view over nothing is false and empty, and may still be asked: a lookup gives nullopt.
    const TagsView none;
    QVERIFY(!none);
    QVERIFY(none.isEmpty());
    QCOMPARE(none.find(QStringLiteral("/m/a.mp3")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestTagTable)
#include "tst_tagtable.moc"
