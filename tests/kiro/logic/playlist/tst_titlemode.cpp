// The Title display mode: names from tags, the file name where tags give no title.
#include "logic/playlist/playlist.h"
#include "listdisplays.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace kiro;

namespace {

using Tags = QHash<QString, TagInfo>;

// Fields other than title and artist keep their TagInfo defaults; without the second argument the
// artist is a null string.
TagInfo tagged(const QString &title, const QString &artist = QString())
{
    TagInfo tags;
    tags.title = title;
    tags.artist = artist;
    return tags;
}

} // namespace

// The list is given a pointer to the tag table by setTags and looks names up there later, so tags
// inserted after that call still count. The tests therefore declare the table before the list,
// which makes it outlive the list.
class TestTitleMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before each test so that the expected sort orders do not depend on the locale of the
    // machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void namesAndOrder_data();
    void namesAndOrder();
    void storeSplitServesEveryModeAfterTitle();
    void resortMovesOnlyWhenTagsChangeTheOrder();
    void toolTipTellsTagsAndPath();
};

// Each row: the list's paths, the tags known, and the names shown after a switch to the
// Title mode, in their sorted order.
void TestTitleMode::namesAndOrder_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<Tags>("tags");
    QTest::addColumn<QStringList>("shown");

    // "ann" and "Ann" compare as the same artist, so the titles decide between them: Apple comes
    // before Zebra.
    QTest::newRow("artist and title, sorted by what is shown")
        << QStringList{"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"}
        << Tags{{"/m/1.mp3", tagged("Zebra", "Ann")},
                                   {"/m/2.mp3", tagged("Halo", "Beyoncé")},
                                   {"/m/3.mp3", tagged("Apple", "ann")}}
        << QStringList{"ann - Apple", "Ann - Zebra", "Beyoncé - Halo"};
    // Folders play no part in the order, and numbers sort by value: track9 comes before track10.
    QTest::newRow("title without artist, and no title: the file name")
        << QStringList{"/x/b/song.flac", "/x/a/intro.ogg", "/x/c/track10.mp3", "/x/c/track9.mp3"}
        << Tags{{"/x/b/song.flac", tagged("Moon")},
                                   // An artist alone names nothing.
                                   {"/x/c/track10.mp3", tagged(QString(), "Ann")}}
        << QStringList{"intro.ogg", "Moon", "track9.mp3", "track10.mp3"};
    QTest::newRow("no tags known at all: as the file name mode")
        << QStringList{"/b/z.mp3", "/a/y.mp3"} << Tags{}
        << QStringList{"y.mp3", "z.mp3"};
    // Enough entries for the sort's character weights, with tags on every other one.
    QStringList many;
    QHash<QString, TagInfo> manyTags;
    QStringList tagRun;
    QStringList nameRun;
    // Even numbers get tags and odd ones none: i = 2 is shown as "a - t2", i = 3 as "f00003.mp3".
    // Both runs are appended in rising order, which is already their sorted order.
    for (int i = 0; i < 30000; ++i) {
        const QString path = QStringLiteral("/d/f%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        many.append(path);
        if (i % 2 == 0) {
            manyTags.insert(path, tagged(QStringLiteral("t%1").arg(i), QStringLiteral("a")));
            tagRun.append(QStringLiteral("a - t%1").arg(i));
        } else {
            nameRun.append(QStringLiteral("f%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        }
    }
    // Numbers by value: "a - t2" before "a - t10"; every title before the "f…" names.
    const QStringList manyShown = tagRun + nameRun;
    QTest::newRow("30,000 entries") << many << manyTags << manyShown;
}

// The selection is remembered by path, because the switch may move the entry to another row. Names
// and order are compared after SubDir, which follows setShowMode in every mode switch here.
void TestTitleMode::namesAndOrder()
{
    QFETCH(QStringList, paths);
    QFETCH(Tags, tags);
    QFETCH(QStringList, shown);

    PlayList list;
    list.setTags(&tags);
    list.appendPaths(paths);
    list.select(1);
    const QString selected = list.Path(1);
    list.setShowMode(ShowTitle);
    QCOMPARE(list.ShowMode(), int(ShowTitle));
    list.SubDir();

    QCOMPARE(displays(list), shown);
    QCOMPARE(list.Path(list.SelectedEntry()), selected);
    // About 50 samples are enough for the long row: 30,000 entries give a step of 600. For short
    // lists count / 50 is 0, and std::max keeps the step at 1 so that the loop ends.
    for (int i = 0; i < list.count(); i += std::max(1, list.count() / 50)) {
        QCOMPARE(list.data(list.index(i)).toString(), shown[i]);
        QCOMPARE(list.displaySize(i), shown[i].size());
        QCOMPARE(list.GetDisplay(list.Path(i)), shown[i]);
    }
}

// Entries go in while the Title mode is on, once by appendPaths and once through a builder. The
// other modes must still be able to cut their names from what was stored then.
void TestTitleMode::storeSplitServesEveryModeAfterTitle()
{
    const QHash<QString, TagInfo> tags{{"/a/b/c.mp3", tagged("Song", "Ann")}};
    PlayList list;
    list.setTags(&tags);
    list.setShowMode(ShowTitle);
    list.appendPaths({"/a/b/c.mp3", "/a/b/d.mp3"});
    // The builder comes from the list and is handed back by move, so it must not be used after
    // appendBuilt.
    PlayListBuilder built = list.builder();
    built.append("/e/f/g.mp3");
    list.appendBuilt(std::move(built));
    QCOMPARE(displays(list), (QStringList{"Ann - Song", "d.mp3", "g.mp3"}));

    // Title comes up again after two path modes to show that switching away does not lose the tag
    // names.
    for (const auto &[mode, names] : {std::pair{int(ShowFolderAndFile), QStringList{"b/c.mp3", "b/d.mp3", "f/g.mp3"}},
                                      std::pair{int(ShowFullPath), QStringList{"/a/b/c.mp3", "/a/b/d.mp3", "/e/f/g.mp3"}},
                                      std::pair{int(ShowTitle), QStringList{"Ann - Song", "d.mp3", "g.mp3"}},
                                      std::pair{int(ShowFileName), QStringList{"c.mp3", "d.mp3", "g.mp3"}}}) {
        list.setShowMode(mode);
        list.SubDir();
        QCOMPARE(displays(list), names);
    }
    QCOMPARE(list.paths(), (QStringList{"/a/b/c.mp3", "/a/b/d.mp3", "/e/f/g.mp3"}));
    // 5 is no display mode. The loop ended in ShowFileName, so the result is a fallback to
    // ShowFolderAndFile and not the previous mode kept.
    list.setShowMode(5);
    QCOMPARE(list.ShowMode(), int(ShowFolderAndFile));
}

void TestTitleMode::resortMovesOnlyWhenTagsChangeTheOrder()
{
    QHash<QString, TagInfo> tags;
    PlayList list;
    // Checks the model's consistency whenever it signals a change, which covers the layout change
    // made by resort.
    QAbstractItemModelTester tester(&list);
    list.setTags(&tags);
    list.setShowMode(ShowTitle);
    list.appendPaths({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    list.select(0);
    // The spies start after the list is filled and selected, so they count what resort does and
    // nothing earlier.
    QSignalSpy layouts(&list, &QAbstractItemModel::layoutChanged);
    QSignalSpy selection(&list, &PlayList::selectionChanged);

    // With no tags the file names are already in order; resort then returns false and emits no
    // layoutChanged.
    QVERIFY(!list.resort());
    QCOMPARE(layouts.count(), 0);

    // Tags arrive: a.mp3 is "Zed" now and goes last, still selected.
    tags.insert("/m/a.mp3", tagged("Zed"));
    tags.insert("/m/b.mp3", tagged("Bee"));
    QVERIFY(list.resort());
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(displays(list), (QStringList{"Bee", "c.mp3", "Zed"}));
    // The selected row number changes from 0 to 2 although the selected entry is the same, hence
    // the one selectionChanged below.
    QCOMPARE(list.SelectedEntry(), 2);
    QCOMPARE(selection.count(), 1);

    QVERIFY(!list.resort());
    QCOMPARE(layouts.count(), 1);
}

void TestTitleMode::toolTipTellsTagsAndPath()
{
    TagInfo full = tagged("Halo", "Beyoncé");
    full.album = "I Am";
    full.track = 3;
    // 261,400 ms are 261 whole seconds, or 4 minutes 21 seconds, shown as 0:04:21.
    full.lengthMs = 261400;
    // b.mp3 has an entry with empty tags and c.mp3 has none. Empty text and zero numbers give no
    // line in the tooltip, so b.mp3 shows its path alone.
    const QHash<QString, TagInfo> tags{{"/m/a.mp3", full}, {"/m/b.mp3", TagInfo{}}};
    PlayList list;
    list.setTags(&tags);
    list.appendPaths({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    QCOMPARE(list.data(list.index(0), Qt::ToolTipRole).toString(),
             QStringLiteral("Title: Halo\nArtist: Beyoncé\nAlbum: I Am\nTrack: 3\nLength: 0:04:21\nPath: /m/a.mp3"));
    QCOMPARE(list.data(list.index(1), Qt::ToolTipRole).toString(), QStringLiteral("Path: /m/b.mp3"));
    // A null table is allowed and means that no tags are known, even for entries that had some
    // before.
    list.setTags(nullptr);
    QCOMPARE(list.data(list.index(0), Qt::ToolTipRole).toString(), QStringLiteral("Path: /m/a.mp3"));
    // Without tags the Title mode names by file.
    list.setShowMode(ShowTitle);
    list.SubDir();
    QCOMPARE(displays(list), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

QTEST_GUILESS_MAIN(TestTitleMode)
#include "tst_titlemode.moc"
