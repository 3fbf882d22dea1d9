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
