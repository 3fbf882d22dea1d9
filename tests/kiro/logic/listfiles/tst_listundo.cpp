// Undo of the list edits: each gives back the same entries, order, display and selection.
#include "logic/listfiles/listundo.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace kiro;

namespace {

// An unsorted list, as a loaded one is: an edit's sort moves every entry.
const QStringList kStart{"/m/d/zeta.mp3", "/m/a/beta.mp3", "/m/c/alpha.mp3", "/m/b/gamma.mp3"};

QStringList displays(const PlayList &list)
{
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.Display(i);
    return shown;
}

TagInfo titled(const QString &title)
{
    TagInfo tags;
    tags.title = title;
    return tags;
}

void switchMode(PlayList &list, int mode)
{
    list.setShowMode(mode);
    list.SubDir();
}

} // namespace

class TestListUndo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editThenUndo_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("clear") << "clear";
        QTest::newRow("remove the selected entry") << "remove";
        QTest::newRow("remove the last entry") << "removeLast";
        QTest::newRow("replace, then sort") << "replace";
        QTest::newRow("add one file, then sort") << "addOne";
        QTest::newRow("add many, then sort") << "addMany";
        QTest::newRow("add none, then sort") << "addNone";
    }
    void editThenUndo()
    {
        QFETCH(QString, edit);
        PlayList list;
        list.appendPaths(kStart);
        list.select(1);
        list.setRandomDone(2, true);
        ListUndo undo(list);
        QSignalSpy available(&undo, &ListUndo::availabilityChanged);
        const QStringList paths = list.paths();
        const QStringList shown = displays(list);

        if (edit == "clear")
            undo.clear();
        else if (edit == "remove")
            undo.removeAt(1);
        else if (edit == "removeLast")
            undo.removeAt(3);
        else if (edit == "replace")
            undo.replaceAndSort(1, "/m/e/aaa.mp3");
        else if (edit == "addOne")
            undo.appendAndSort({"/m/e/mid.mp3"});
        else if (edit == "addMany")
            undo.appendAndSort({"/m/e/mid.mp3", "/m/e/aaa.mp3", "/m/e/zzz.mp3"});
        else
            undo.appendAndSort({});
        QVERIFY(undo.canUndo());
        QCOMPARE(available.size(), 1);
        QVERIFY(list.paths() != paths || edit == "addNone");

        undo.undo();
        QCOMPARE(list.paths(), paths);
        QCOMPARE(displays(list), shown);
        QCOMPARE(list.SelectedEntry(), 1);
        QVERIFY(!undo.canUndo());
        QCOMPARE(available.size(), 2);
        if (edit == "clear")
            QVERIFY(list.RandomDone(2)); // a cleared list comes back whole, marks and all
    }

    // Several edits undo in turn, latest first.
    void severalSteps()
    {
        PlayList list;
        list.appendPaths(kStart);
        list.select(0);
        ListUndo undo(list);
        const QStringList start = list.paths();
        undo.appendAndSort({"/m/x/new.mp3"});
        const QStringList added = list.paths();
        undo.removeAt(2);
        undo.clear();
        QVERIFY(list.isEmpty());
        undo.undo();
        QCOMPARE(list.count(), 4);
        undo.undo();
        QCOMPARE(list.paths(), added);
        undo.undo();
        QCOMPARE(list.paths(), start);
        QVERIFY(!undo.canUndo());
    }

    // A change the history did not make (a search, a display mode) ends it: an older
    // step would no longer fit the list.
    void otherChangesEndTheHistory_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("entries added elsewhere") << "append";
        QTest::newRow("display mode switch") << "mode";
        QTest::newRow("list cleared elsewhere") << "clear";
    }
    void otherChangesEndTheHistory()
    {
        QFETCH(QString, change);
        PlayList list;
        list.appendPaths(kStart);
        ListUndo undo(list);
        undo.removeAt(0);
        QVERIFY(undo.canUndo());
        if (change == "append") {
            list.appendPaths({"/m/found.mp3"});
        } else if (change == "mode") {
            list.setShowMode(ShowFileName);
            list.SubDir();
        } else {
            list.clear();
        }
        QVERIFY(!undo.canUndo());
        undo.undo(); // nothing to undo: changes nothing
        QVERIFY(change == "clear" ? list.isEmpty() : !list.isEmpty());
    }

    // Random marks come and go while playing; they do not end the history.
    void playingKeepsTheHistory()
    {
        PlayList list;
        list.appendPaths(kStart);
        ListUndo undo(list);
        undo.removeAt(0);
        list.setRandomDone(1, true);
        list.clearRandomMarks();
        QVERIFY(undo.canUndo());
    }

    // New names are no reason to forget: neither tags read in the Title mode nor a
    // display mode whose sort leaves every entry where it was.
    void newNamesKeepTheHistory_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("tags arrive in the Title mode") << "tags";
        QTest::newRow("mode switch that moves nothing") << "mode";
    }
    void newNamesKeepTheHistory()
    {
        QFETCH(QString, change);
        QHash<QString, TagInfo> tags;
        PlayList list;
        list.setTags(&tags);
        list.appendPaths(kStart);
        (void)list.sort();
        if (change == "tags")
            switchMode(list, ShowTitle);
        ListUndo undo(list);
        const QStringList before = list.paths();
        const int selected = list.SelectedEntry();
        undo.removeAt(1);
        const QStringList removed = list.paths();
        if (change == "tags") {
            tags.insert(kStart[0], titled("Song"));
            list.tagsChanged();
            QCOMPARE(list.Display(list.paths().indexOf(kStart[0])), QStringLiteral("Song"));
        } else {
            switchMode(list, ShowFullPath);
        }
        QCOMPARE(list.paths(), removed);
        QVERIFY(undo.canUndo());
        undo.undo();
        QCOMPARE(list.paths(), before);
        QCOMPARE(list.SelectedEntry(), selected);
    }

    // Clear list, a display mode chosen while the list is empty, Undo: the entries come
    // back named and sorted for the mode in force, the same entry selected. A switch
    // that came and went still counts.
    void clearedListComesBackForTheModeInForce_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("file names") << QList<int>{ShowFileName}
                                    << QStringList{"alpha.mp3", "beta.mp3", "gamma.mp3", "zeta.mp3"};
        QTest::newRow("full paths") << QList<int>{ShowFullPath}
                                    << QStringList{"/m/a/beta.mp3", "/m/b/gamma.mp3", "/m/c/alpha.mp3", "/m/d/zeta.mp3"};
        QTest::newRow("titles") << QList<int>{ShowTitle}
                                << QStringList{"alpha.mp3", "beta.mp3", "Omega", "zeta.mp3"};
        QTest::newRow("there and back") << QList<int>{ShowFileName, ShowFolderAndFile}
                                        << QStringList{"a/beta.mp3", "b/gamma.mp3", "c/alpha.mp3", "d/zeta.mp3"};
    }
    void clearedListComesBackForTheModeInForce()
    {
        QFETCH(QList<int>, modes);
        QFETCH(QStringList, shown);
        const QHash<QString, TagInfo> tags{{"/m/b/gamma.mp3", titled("Omega")}};
        PlayList list;
        list.setTags(&tags);
        list.appendPaths(kStart);
        list.select(3);
        list.setRandomDone(3, true);
        ListUndo undo(list);
        undo.clear();
        for (int mode : modes)
            switchMode(list, mode);
        QVERIFY(undo.canUndo());

        undo.undo();
        QCOMPARE(list.ShowMode(), modes.last());
        QCOMPARE(displays(list), shown);
        QCOMPARE(list.Path(list.SelectedEntry()), kStart[3]);
        QVERIFY(list.RandomDone(list.SelectedEntry()));
        QCOMPARE(list.unmarkedCount(), 3);
        QCOMPARE(list.data(list.index(0)).toString(), shown[0]);
    }

    // The steps before a Clear list hold positions of the order the list had then: once
    // it comes back sorted for another mode they no longer fit, and go.
    void olderStepsEndWhenTheListComesBackSorted()
    {
        PlayList list;
        list.appendPaths(kStart);
        ListUndo undo(list);
        QSignalSpy available(&undo, &ListUndo::availabilityChanged);
        undo.removeAt(0);
        undo.clear();
        switchMode(list, ShowFileName);
        undo.undo();
        QCOMPARE(displays(list), (QStringList{"alpha.mp3", "beta.mp3", "gamma.mp3"}));
        QVERIFY(!undo.canUndo());
        QCOMPARE(available.size(), 2);
    }

    // Clear list of a million entries comes back within a second.
    void millionEntryClearUndone()
    {
        PlayList list;
        PlayListBuilder built = list.builder();
        built.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            built.append(QStringLiteral("/music/artist %1/album/%2.mp3").arg(i % 2000).arg(i));
        list.appendBuilt(std::move(built));
        list.select(123456);
        ListUndo undo(list);
        QElapsedTimer timer;
        timer.start();
        undo.clear();
        undo.undo();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(list.count(), 1000000);
        QCOMPARE(list.SelectedEntry(), 123456);
        QCOMPARE(list.Path(999999), QStringLiteral("/music/artist 1999/album/999999.mp3"));
    }
};

QTEST_GUILESS_MAIN(TestListUndo)
#include "tst_listundo.moc"
