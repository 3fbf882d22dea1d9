// Which changes of the play list each of its listeners acts on, and the player area's
// count of skipped files, which only an edit of the list empties.
#include "logic/jump/jumpresults.h"
#include "logic/listfiles/listundo.h"
#include "logic/mainwindow/menurefresh.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"
#include "outside/player/playerpanel.h"
#include "windows/mainwindow/compactmark.h"
#include "windows/mainwindow/listtags.h"
#include "windows/mainwindow/panelwiring.h"

#include <QTest>

#include <functional>

using namespace kiro;

namespace {

using Change = std::function<void(PlayList &)>;

} // namespace

// Lets a std::function be a column of the test table, for addColumn and QFETCH. It stands at
// global scope because the macro specialises a Qt template, which can't be done inside the unnamed
// namespace.
Q_DECLARE_METATYPE(Change)

class TestListReactions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachListenerHeedsItsKinds_data();
    void eachListenerHeedsItsKinds();
    void skipsGoOnlyWithAnEdit_data();
    void skipsGoOnlyWithAnEdit();
};

void TestListReactions::eachListenerHeedsItsKinds_data()
{
    // The kinds are flags that can be combined; they travel as a plain int and the test turns them
    // back with fromInt.
    QTest::addColumn<int>("kinds");
    QTest::addColumn<bool>("endsUndo");
    QTest::addColumn<bool>("menus");
    QTest::addColumn<bool>("jump");
    QTest::addColumn<bool>("positions");
    QTest::addColumn<bool>("status");
    QTest::addColumn<int>("rescan");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("compact");

    const int none = int(ListTags::Rescan::None);
    const int edited = int(ListTags::Rescan::Edited);
    const int restart = int(ListTags::Rescan::Restart);
    QTest::newRow("paths") << int(ListChange::Paths) << true << true << true << true << true << edited << true << true;
    QTest::newRow("order") << int(ListChange::Order) << true << true << true << true << true << none << false << false;
    // New names leave entries where they are, so neither the undo history nor the positions are
    // affected, while menus, jump results and status still react.
    QTest::newRow("names") << int(ListChange::Names) << false << true << true << false << true << none << false << false;
    QTest::newRow("marks") << int(ListChange::Marks) << false << false << false << false << true << none << false << false;
    // Differs from the "paths" row only in the rescan, which starts over instead of following an
    // edit.
    QTest::newRow("reset") << int(ListChange::Reset) << true << true << true << true << true << restart << true << true;
    // Combined kinds add up: names alone would keep the undo history and positions, but the order
    // bit turns both to true. Neither bit asks for a rescan or counts as an edit, so those stay
    // off.
    QTest::newRow("names and order, as a mode switch that sorts")
        << int(ListChange::Names | ListChange::Order) << true << true << true << true << true << none << false << false;
}

// Each listener's decision is a static or free function of the kinds alone, so the table is
// checked without building a list, a window or any listener.
void TestListReactions::eachListenerHeedsItsKinds()
{
    QFETCH(int, kinds);
    QFETCH(bool, endsUndo);
    QFETCH(bool, menus);
    QFETCH(bool, jump);
    QFETCH(bool, positions);
    QFETCH(bool, status);
    QFETCH(int, rescan);
    QFETCH(bool, edit);
    QFETCH(bool, compact);

    const auto k = ListChange::Kinds::fromInt(kinds);
    QCOMPARE(ListUndo::endsHistory(k), endsUndo);
    QCOMPARE(MenuRefresh::outOfLine(k), menus);
    QCOMPARE(JumpResults::makesStale(k), jump);
    QCOMPARE(Playback::movesPositions(k), positions);
    QCOMPARE(PlayerCommands::touchesStatus(k), status);
    // Compared as int, matching the column's type.
    QCOMPARE(int(ListTags::rescanFor(k)), rescan);
    QCOMPARE(isListEdit(k), edit);
    QCOMPARE(CompactMark::mayDropEntry(k), compact);
}

// The player area counts the files it could not play until the list is edited; names
// from tags, a display mode and marks leave the count, on a list in the Title mode too.
void TestListReactions::skipsGoOnlyWithAnEdit_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("forgotten");
    QTest::newRow("tags arrive") << Change([](PlayList &l) { l.tagsChanged(); }) << false;
    QTest::newRow("display mode switch") << Change([](PlayList &l) {
        l.setShowMode(ShowFileName);
        l.SubDir();
    }) << false;
    // Marks entry 0, which exists because the test fills the list with two entries before it
    // applies the change.
    QTest::newRow("a mark") << Change([](PlayList &l) { l.setRandomDone(0, true); }) << false;
    QTest::newRow("an entry added") << Change([](PlayList &l) { l.appendPaths({"/m/new.mp3"}); }) << true;
    QTest::newRow("an entry replaced") << Change([](PlayList &l) { l.replacePath(0, "/m/new.mp3"); }) << true;
    QTest::newRow("the list cleared") << Change([](PlayList &l) { l.clear(); }) << true;
}

void TestListReactions::skipsGoOnlyWithAnEdit()
{
    QFETCH(Change, change);
    QFETCH(bool, forgotten);
    TagInfo song;
    song.title = QStringLiteral("Song");
    // Only the first path has a tag, so the Title mode list holds one tagged and one untagged
    // entry. The list is given the address of this table, which is declared ahead of it and
    // therefore outlives it.
    const QHash<QString, TagInfo> tags{{"/m/b/a.mp3", song}};
    PlayList list;
    list.setTags(&tags);
    list.setShowMode(ShowTitle);
    list.appendPaths({"/m/b/a.mp3", "/m/a/z.mp3"});
    PlayerPanel panel;
    QObject context;
    // Connected after the list is filled, so the change under test is the first one made with the
    // wiring in place.
    forgetSkipsOnListEdit(&panel, list, &context);
    panel.addSkipped(QStringLiteral("gone.mp3"), QStringLiteral("File not found"));

    change(list);
    // One file was counted as skipped beforehand: an edit must bring the count to 0, and any other
    // change must leave it at 1.
    QCOMPARE(panel.skippedCount(), forgotten ? 0 : 1);
}

QTEST_MAIN(TestListReactions)
#include "tst_listreactions.moc"
