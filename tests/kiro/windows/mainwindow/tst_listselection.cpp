#include "logic/playlist/playlist.h"
#include "windows/mainwindow/listselection.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace kiro;

namespace {

struct Rig {
    Rig()
    {
        list.appendPaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
        view.setModel(&list);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        selection = std::make_unique<ListSelection>(list, view, nullptr, [this] { return inCommand; });
        selection->show();
    }
    QItemSelectionModel &model() { return *view.selectionModel(); }
    int viewRow()
    {
        const QModelIndexList rows = model().selectedIndexes();
        const bool one = rows.size() == 1 && rows.first() == model().currentIndex();
        return one ? rows.first().row() : -1;
    }

    PlayList list;
    QListView view;
    // The window is inside a command that edits the list.
    bool inCommand = false;
    std::unique_ptr<ListSelection> selection;
};

} // namespace

class TestListSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListLeads_data();
    void theListLeads();
    void theUserChoosesInTheView();
    void theViewNeverLosesTheEntry();
    void aCommandsChangesWaitForItsEnd();
    void aViewMoveDuringACommandIsNoChoice();
};

void TestListSelection::theListLeads_data()
{
    QTest::addColumn<std::function<void(PlayList &)>>("change");
    QTest::addColumn<int>("row");
    // Removing the view's current row moves the view off it before the list has chosen:
    // that arrives as the user's choice of the neighbour, which the list then holds.
    QTest::addColumn<bool>("quiet");
    using Change = std::function<void(PlayList &)>;
    QTest::newRow("select") << Change([](PlayList &l) { l.select(2); }) << 2 << true;
    // Entry 1 is selected and a path goes in at 0, so the same entry is now at row 2.
    QTest::newRow("insert ahead") << Change([](PlayList &l) {
        l.select(1);
        l.insertPaths(0, {QStringLiteral("/a/0.mp3")});
    }) << 2 << true;
    // Of a, b and c, b is removed, and c moves up into row 1 and is selected.
    QTest::newRow("remove the selected") << Change([](PlayList &l) {
        l.select(1);
        l.removeAt(1);
    }) << 1 << false;
    // No entry follows the removed one, so the selection falls back to the new last row, 1.
    QTest::newRow("remove the last, selected") << Change([](PlayList &l) {
        l.select(2);
        l.removeAt(2);
    }) << 1 << false;
    // The new path is added at row 3 and sorts ahead of the /m entries, so the selection follows
    // it to row 0.
    QTest::newRow("sort moves it") << Change([](PlayList &l) {
        l.appendPaths({QStringLiteral("/a/0.mp3")});
        l.select(3);
        l.sort();
    }) << 0 << true;
    QTest::newRow("clear") << Change([](PlayList &l) { l.clear(); }) << -1 << true;
}

void TestListSelection::theListLeads()
{
    QFETCH(std::function<void(PlayList &)>, change);
    QFETCH(int, row);
    QFETCH(bool, quiet);
    Rig rig;
    QSignalSpy chosen(rig.selection.get(), &ListSelection::chosenInView);
    change(rig.list);
    rig.selection->show();   // as CheckMenus does after a change
    QCOMPARE(rig.list.SelectedEntry(), row);
    QCOMPARE(rig.viewRow(), row);
    // viewRow() also gives -1 when selection and current index differ, so an empty view is checked
    // separately.
    if (row < 0)
        QVERIFY(!rig.model().hasSelection() && !rig.model().currentIndex().isValid());
    if (quiet)
        QCOMPARE(chosen.count(), 0);
}

void TestListSelection::theUserChoosesInTheView()
{
    Rig rig;
    QSignalSpy chosen(rig.selection.get(), &ListSelection::chosenInView);
    QSignalSpy listChanged(&rig.list, &PlayList::selectionChanged);
    // A click: the current index moves first, the selection after it.
    rig.model().setCurrentIndex(rig.list.index(2), QItemSelectionModel::NoUpdate);
    // The two steps of the click count as one choice: each signal has fired once.
    rig.model().select(rig.list.index(2), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(rig.list.SelectedEntry(), 2);
    QCOMPARE(rig.viewRow(), 2);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(listChanged.count(), 1);
    // A key: both at once.
    rig.model().setCurrentIndex(rig.list.index(1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(rig.list.SelectedEntry(), 1);
    QCOMPARE(rig.viewRow(), 1);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(listChanged.count(), 2);
}

void TestListSelection::theViewNeverLosesTheEntry()
{
    Rig rig;
    rig.list.select(1);
    // A control-click on the selected entry.
    rig.model().select(rig.list.index(1), QItemSelectionModel::Deselect);
    // The view takes the row back by itself, without a call to show().
    QCOMPARE(rig.viewRow(), 1);
    QCOMPARE(rig.list.SelectedEntry(), 1);
    rig.model().clearSelection();
    QCOMPARE(rig.viewRow(), 1);
}

// During a command the view is moved once, at its end, to where the list ended up.
void TestListSelection::aCommandsChangesWaitForItsEnd()
{
    Rig rig;
    QSignalSpy moved(rig.view.selectionModel(), &QItemSelectionModel::currentChanged);
    rig.inCommand = true;
    rig.list.select(1);
    rig.list.select(2);
    QCOMPARE(moved.count(), 0);
    rig.inCommand = false;
    rig.selection->catchUp();
    QCOMPARE(rig.model().currentIndex().row(), 2);
    QCOMPARE(moved.count(), 1);
    rig.selection->catchUp();
    QCOMPARE(moved.count(), 1);

    // Outside a command the view follows at once.
    rig.list.select(0);
    QCOMPARE(rig.model().currentIndex().row(), 0);
}

// The row the view still shows goes while the list's choice waits: the view moves off it,
// which is no choice of the user's.
void TestListSelection::aViewMoveDuringACommandIsNoChoice()
{
    Rig rig;
    QSignalSpy chosen(rig.selection.get(), &ListSelection::chosenInView);
    rig.inCommand = true;
    rig.list.select(2);
    rig.list.removeAt(0);
    QCOMPARE(rig.list.SelectedEntry(), 1);
    rig.inCommand = false;
    rig.selection->catchUp();
    QCOMPARE(rig.model().currentIndex().row(), 1);
    QCOMPARE(chosen.count(), 0);
}

QTEST_MAIN(TestListSelection)
#include "tst_listselection.moc"
