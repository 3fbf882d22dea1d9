// The main window's list in use: playing, choosing, the jump window, undo, the display
// modes, the compact window, and a list of a million entries.
#include "windows/appearance/frmsml.h"
#include "windows/jump/frmjump.h"
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/mainwindow/threeentries.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace kiro;
using namespace kiro::test;

class TestMainPlayList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playAndStopByShortcutAndToolbar();
    void lastEntryEndsLoaded();
    void clickingAnEntryShowsItWithoutPlaying();
    void doubleClickPlaysTheEntry();
    void jumpWindowChoosesAndPlays();
    void undoGivesBackTheClearedList();
    void undoAfterAModeChosenOnTheEmptyList();
    void displayModeSwitchReSortsAndKeepsTheEntry_data();
    void displayModeSwitchReSortsAndKeepsTheEntry();
    void namesFlowInColumnsWideEnoughForTheLongest();
    void clickOnBlankSpaceKeepsTheSelection();
    void smallViewStandsInForTheMainWindow();
    void exitSavesTheDisplayModeAndClosesTheCompactWindow();
    void millionEntriesStayFluid();
};

void TestMainPlayList::playAndStopByShortcutAndToolbar()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());

    // No entry was chosen by hand, so Play takes the first one.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QCOMPARE(rig.player.toolTip(), QStringLiteral("Playing: ") + kThree[0]);
    // Play goes off as soon as a file is loaded, before the player has reported that it is
    // playing. The menu item and the toolbar button are two actions and have to change together.
    QVERIFY(!rig.action("mnuPlay")->isEnabled() && !rig.action("tbPlay")->isEnabled());
    QVERIFY(rig.action("mnuStop")->isEnabled() && rig.action("tbStop")->isEnabled());
    // SmlStart follows Play, while the other four compact buttons follow Stop.
    QVERIFY(!rig.compactButton("SmlStart")->isEnabled());
    for (const char *name : {"SmlStop", "SmlPlay", "SmlPause", "SmlStp"})
        QVERIFY2(rig.compactButton(name)->isEnabled(), name);

    // A second Ctrl+P while loaded does nothing: Play is disabled.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    // loaded() lists the files handed to the player one after the other, so a size of 1 shows that
    // the second key press loaded nothing, not even the same file again.
    QCOMPARE(rig.player.loaded().size(), 1);

    // The player's own report, not the key press, brings the window to this state; Stop must
    // survive the change from loaded to playing.
    rig.player.report(PlayState::Playing);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (/music/rock/one.mp3)"));
    QVERIFY(rig.action("mnuStop")->isEnabled());

    // End of the first file: the next entry plays and the title follows.
    rig.player.finish();
    // The test calls nothing but finish(): the window itself loads the next entry when the player
    // says that the file has ended.
    QCOMPARE(rig.player.fileName(), kThree[1]);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));
    QCOMPARE(rig.viewSelectedRow(), 1);
    // The compact window names the entry in the list's display mode, here folder and file:
    // /music/jazz/two.mp3 gives jazz/two.mp3.
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("jazz/two.mp3"));

    QTest::mouseClick(rig.toolButton("tbStop"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), QString());
    QVERIFY(rig.action("mnuPlay")->isEnabled() && rig.action("tbPlay")->isEnabled());
    QVERIFY(!rig.action("mnuStop")->isEnabled() && !rig.action("tbStop")->isEnabled());
    QVERIFY(rig.compactButton("SmlStart")->isEnabled());
    QVERIFY(!rig.compactButton("SmlPause")->isEnabled());
    QCOMPARE(w.compactWindow().filePlaying(), QString());

    QTest::mouseClick(rig.toolButton("tbPlay"), Qt::LeftButton);
    // Stop leaves the selection where playback had got to, so Play starts the second entry again
    // and not the first.
    QCOMPARE(rig.player.fileName(), kThree[1]);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(rig.player.fileName(), QString());
}

void TestMainPlayList::lastEntryEndsLoaded()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({kThree[0]});
    // The window is not shown in this test, so the action is triggered directly; a key shortcut
    // would need an active window.
    rig.action("mnuPlay")->trigger();
    rig.player.finish();
    // With one entry there is none to go on to. The player keeps the file after its end, so the
    // commands stay as for a loaded file: Play off, Stop on.
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QVERIFY(rig.action("mnuStop")->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 1 (/music/rock/one.mp3)"));
}

void TestMainPlayList::clickingAnEntryShowsItWithoutPlaying()
{
    Rig rig;
    // Only the second path counts as an existing file, which decides for which rows an icon can be
    // had.
    rig.quellin.files = {kThree[1]};
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    // The list is filled but shows no icon, as kThree[0] is not among the existing files.
    QVERIFY(rig.curIcon()->pixmap().isNull());

    rig.clickRow(1);
    // Rows count from 0 and the title from 1, so row 1 reads "2 of 3".
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));
    QCOMPARE(rig.quellin.iconRequests.last(), kThree[1]);
    QVERIFY(!rig.curIcon()->pixmap().isNull());
    // Choosing an entry loads nothing; a single click must stay free of playback.
    QVERIFY(rig.player.loaded().isEmpty());

    // The third file does not exist: the icon of the second stays.
    const int requests = int(rig.quellin.iconRequests.size());
    rig.clickRow(2);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 3 of 3 (/music/pop/three.mp3)"));
    // An unchanged count shows that no icon was even asked for, which is why the old one is still
    // there.
    QCOMPARE(rig.quellin.iconRequests.size(), requests);
    QVERIFY(!rig.curIcon()->pixmap().isNull());

    // The keyboard moves the selection the same way.
    QTest::keyClick(rig.list(), Qt::Key_Up);
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));

    // Clearing the list clears the icon.
    w.playList().clear();
    // clear() was called on the list itself and not through a menu item, so the window has to be
    // told to catch up.
    w.CheckMenus();
    QVERIFY(rig.curIcon()->pixmap().isNull());
}

void TestMainPlayList::doubleClickPlaysTheEntry()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    // Random play is on to show that a double click plays the row under the mouse and not a random
    // one.
    rig.action("tbRandom")->setChecked(true);
    rig.clickRow(2, true);
    // A double click also contains a single click, yet the file must be loaded exactly once.
    QCOMPARE(rig.player.loaded(), QStringList{kThree[2]});
    // An entry played by hand does not get the mark that random play gives to the entries it has
    // been through.
    QVERIFY(!w.playList().RandomDone(2));
    QVERIFY(rig.action("mnuStop")->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 3 of 3 (/music/pop/three.mp3)"));
}

// Ctrl+J: typed words narrow the list, the list's selection follows the choice and Enter
// plays it as a double click would.
void TestMainPlayList::jumpWindowChoosesAndPlays()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    QAction *jump = rig.action("mnuJump");
    QVERIFY(jump && jump->isEnabled());
    // The shortcut is compared here and the action triggered below, so the test does not depend on
    // how the key is delivered.
    QCOMPARE(jump->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    jump->trigger();
    // trigger() returns with the jump window open, so the test can go on typing into it; a modal
    // dialog would have blocked here.
    auto *window = w.findChild<frmJump *>();
    QVERIFY(window && window->isVisible());
    // Capitals find three.mp3, so the match ignores case.
    QTest::keyClicks(window->textBox(), "THREE");
    QCOMPARE(window->results().rowCount(), 1);
    // The main list follows the narrowed choice before Enter is pressed, while nothing has been
    // loaded yet.
    QCOMPARE(w.playList().SelectedEntry(), 2);
    QVERIFY(rig.player.loaded().isEmpty());
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(rig.player.loaded(), QStringList{kThree[2]});
    QVERIFY(!window->isVisible());
}

// Clear list and Remove through their menu items, then Media > Undo twice: the list as
// it was, the same entry selected; Undo is offered only while there is something to undo.
void TestMainPlayList::undoGivesBackTheClearedList()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    // The middle entry is chosen so that a selection given back by Undo differs from one that
    // merely falls back to row 0.
    w.playList().select(1);
    const QStringList before = w.playList().paths();
    QAction *undo = rig.action("mnuUndo");
    // Filling the list through the rig leaves nothing to undo, so the two steps below are the
    // whole history.
    QVERIFY(undo && !undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    rig.action("mnuRemove")->trigger();
    QCOMPARE(w.playList().count(), 2);
    rig.action("mnuClear")->trigger();
    QVERIFY(w.playList().isEmpty());
    QVERIFY(undo->isEnabled());
    undo->trigger();
    // Steps come back newest first: this Undo reverts Clear, from 0 entries to 2, and the next one
    // reverts Remove, from 2 to 3.
    QCOMPARE(w.playList().count(), 2);
    undo->trigger();
    QCOMPARE(w.playList().paths(), before);
    // The selection belongs to what Undo restores: the removed entry is back in row 1 and selected
    // again.
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QVERIFY(!undo->isEnabled());
    QVERIFY(rig.action("mnuClear")->isEnabled());
}

// Clear list, then the file name mode on the empty list (its item triggered directly:
// the Show menu waits for entries, but a search file's "Show" switches the mode so),
// Undo: the entries come back under the mode the menu shows, sorted for it, the same
// entry selected and in the title bar.
void TestMainPlayList::undoAfterAModeChosenOnTheEmptyList()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({QStringLiteral("/b/a.mp3"), QStringLiteral("/a/z.mp3")});
    QVERIFY(rig.showAndActivate());
    // The rig keeps the order in which entries were added, so row 0 is /b/a.mp3, although folder
    // order would put it second.
    w.playList().select(0);
    rig.action("mnuClear")->trigger();
    QVERIFY(w.playList().isEmpty());

    rig.action("mnuShow1")->trigger();
    QVERIFY(rig.action("mnuShow1")->isChecked());
    QAction *undo = rig.action("mnuUndo");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(rig.shownNames(), (QStringList{"a.mp3", "z.mp3"}));
    // Compared by path, since a row number alone would not show which entry stayed selected once
    // the list is sorted.
    QCOMPARE(w.playList().Path(w.playList().SelectedEntry()), QStringLiteral("/b/a.mp3"));
    QCOMPARE(rig.viewSelectedRow(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 2 (/b/a.mp3)"));
}

void TestMainPlayList::displayModeSwitchReSortsAndKeepsTheEntry_data()
{
    // The item's name serves twice: it tells which action must be checked, and its last digit is
    // the value saved for the mode.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("title");
    // In folder order the entry /b/a.mp3 is second; by file name it comes first.
    QTest::newRow("file name") << "mnuShow1" << int(Qt::Key_F1) << QStringList{"a.mp3", "z.mp3"}
                               << "Tonvella - 1 of 2 (/b/a.mp3)";
    // a/z.mp3 sorts before b/a.mp3, so the entry that was added first and selected moves from row
    // 0 to row 1, and the title says "2 of 2".
    QTest::newRow("folder and file") << "mnuShow2" << int(Qt::Key_F2)
                                     << QStringList{"a/z.mp3", "b/a.mp3"}
                                     << "Tonvella - 2 of 2 (/b/a.mp3)";
    QTest::newRow("full path") << "mnuShow3" << int(Qt::Key_F3)
                               << QStringList{"/a/z.mp3", "/b/a.mp3"}
                               << "Tonvella - 2 of 2 (/b/a.mp3)";
    // Without tags every entry falls back to its file name.
    QTest::newRow("title") << "mnuShow4" << int(Qt::Key_F4) << QStringList{"a.mp3", "z.mp3"}
                           << "Tonvella - 1 of 2 (/b/a.mp3)";
}

void TestMainPlayList::displayModeSwitchReSortsAndKeepsTheEntry()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(QStringList, names);

    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({QStringLiteral("/b/a.mp3"), QStringLiteral("/a/z.mp3")});
    QVERIFY(rig.showAndActivate());

    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    // Going through all four items shows that the new mode is checked and the other three are not.
    for (const char *other : {"mnuShow1", "mnuShow2", "mnuShow3", "mnuShow4"})
        QCOMPARE(rig.action(other)->isChecked(), item == QLatin1String(other));
    QCOMPARE(rig.shownNames(), names);
    // The sort may move the selected entry, so it is followed by its path and not by its row.
    QCOMPARE(w.playList().Path(w.playList().SelectedEntry()), QStringLiteral("/b/a.mp3"));
    QCOMPARE(rig.viewSelectedRow(), w.playList().SelectedEntry());
    // QTEST reads the expected value from the data column named here, so "title" needs no QFETCH
    // above.
    QTEST(w.windowTitle(), "title");
    QCOMPARE(w.compactWindow().filePlaying(), names[w.playList().SelectedEntry()]);

    // The change is saved only when the window closes.
    QVERIFY(rig.settings.kiro(QStringLiteral("Show")).isNull());
    w.close();
    // The saved value is the last character of the item's name: mnuShow3 is saved as "3".
    QCOMPARE(rig.settings.kiro(QStringLiteral("Show")), item.right(1));
}

void TestMainPlayList::namesFlowInColumnsWideEnoughForTheLongest()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QListView *view = rig.list();
    // A short first name must not make every column narrow.
    QStringList paths{QStringLiteral("/a/b.mp3")};
    for (int i = 0; i < 60; ++i)
        paths.append(QStringLiteral("/music/folder/%1 a rather longer title.mp3").arg(i));
    // The longest name comes last, so a width taken from the first rows alone would be too small.
    const QString longest = QStringLiteral("/music/very long folder name/the longest title of them all.mp3");
    paths.append(longest);
    rig.addEntries(paths);
    // The view lays out its items from the event loop; the rectangles below are read after that
    // has run.
    QCoreApplication::processEvents();

    const QModelIndex first = view->model()->index(0, 0);
    const QModelIndex second = view->model()->index(1, 0);
    const QModelIndex last = view->model()->index(int(paths.size()) - 1, 0);
    // Entries run down a column first: row 1 has the same x as row 0 and a larger y.
    QCOMPARE(view->visualRect(second).x(), view->visualRect(first).x());
    QVERIFY(view->visualRect(second).y() > view->visualRect(first).y());
    QVERIFY2(view->visualRect(last).x() > view->visualRect(first).x(), "names wrap into columns");
    // The text measured is what the list shows, folder and file, without the leading /music/.
    const int needed = view->fontMetrics().horizontalAdvance(
        QStringLiteral("very long folder name/the longest title of them all.mp3"));
    // Row 0 has a very short name, yet its cell must be as wide as the longest name needs.
    QVERIFY(view->visualRect(first).width() >= needed);

    // A larger list font widens the columns.
    const int before = view->visualRect(first).width();
    QFont larger = view->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    view->setFont(larger);
    QCoreApplication::processEvents();
    QVERIFY(view->visualRect(first).width() > before);

    // Emptied, the view forgets the column width.
    w.playList().clear();
    w.CheckMenus();
    // A default QSize is Qt's way of saying that no grid is set, so the next filling starts
    // without the old width.
    QCOMPARE(view->gridSize(), QSize());
}

void TestMainPlayList::clickOnBlankSpaceKeepsTheSelection()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.clickRow(1);
    const QPoint blank(rig.list()->viewport()->width() - 5, rig.list()->viewport()->height() - 5);
    // Makes sure that the point hits no entry; otherwise the click below would test an ordinary
    // choice.
    QVERIFY(!rig.list()->indexAt(blank).isValid());
    QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, {}, blank);
    // A Qt item view usually drops its selection on such a click; here the list and the view both
    // have to keep row 1.
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(rig.viewSelectedRow(), 1);
    // Ctrl and a click on a selected row would often deselect it, which must not leave the list
    // without a chosen entry.
    QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rig.list()->visualRect(rig.list()->model()->index(1, 0)).center());
    QCOMPARE(rig.viewSelectedRow(), 1);

    // A double click anywhere in the list plays the selected entry.
    QTest::mouseDClick(rig.list()->viewport(), Qt::LeftButton, {}, blank);
    QCOMPARE(rig.player.loaded(), QStringList{kThree[1]});
}

void TestMainPlayList::smallViewStandsInForTheMainWindow()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    frmSml &sml = w.compactWindow();

    // Not available while the list is empty.
    QTest::keyClick(&w, Qt::Key_F11);
    QVERIFY(!sml.isVisible());
    QVERIFY(w.isVisible());

    rig.addEntries(kThree);
    // The same key that did nothing on the empty list now swaps the windows: one is shown, the
    // other hidden.
    QTest::keyClick(&w, Qt::Key_F11);
    QVERIFY(sml.isVisible());
    QVERIFY(!w.isVisible());
    // The name is there before anything plays, taken from the entry that Play would start.
    QCOMPARE(sml.filePlaying(), QStringLiteral("rock/one.mp3"));

    QTest::mouseClick(rig.compactButton("SmlStart"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), kThree[0]);
    // The hidden main window keeps its actions up to date, so they are right when it comes back.
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QTest::mouseClick(rig.compactButton("SmlPause"), Qt::LeftButton);
    QCOMPARE(rig.player.pauseCalls(), 1);

    QTest::mouseClick(rig.compactButton("SmlClose"), Qt::LeftButton);
    QVERIFY(!sml.isVisible());
    QVERIFY(w.isVisible());
    // Playback goes on.
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QCOMPARE(rig.shownNames().size(), 3);

    // The compact window is hidden by now; QTest sends the click straight to the button, which
    // still works on the shared player.
    QTest::mouseClick(rig.compactButton("SmlStop"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), QString());
    QVERIFY(rig.action("mnuPlay")->isEnabled());
}

void TestMainPlayList::exitSavesTheDisplayModeAndClosesTheCompactWindow()
{
    Rig rig;
    // Saved before open(), so the window starts in this mode and has to write the same value back
    // on exit.
    rig.settings.setKiro(QStringLiteral("Show"), QStringLiteral("3"));
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.action("mnuPlay")->trigger();
    rig.action("mnuSmallView")->trigger();
    QVERIFY(w.compactWindow().isVisible());
    // Goes back to the main window first, so that Exit is given from there.
    w.compactWindow().findChild<QAbstractButton *>(QStringLiteral("SmlClose"))->click();

    rig.action("mnuExit")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.compactWindow().isVisible());
    // The whole list of writes is compared, so the display mode must be saved once and nothing
    // else with it.
    QCOMPARE(rig.settings.writes, QStringList{QStringLiteral("Kiro/Show=3")});
    // Playback is not stopped by closing.
    QCOMPARE(rig.player.fileName(), kThree[0]);
}

void TestMainPlayList::millionEntriesStayFluid()
{
    constexpr int kCount = 1'000'000;
    QStringList paths;
    paths.reserve(kCount);
    // The entries are spread over 997 folders. The last one has i = 999999, which is 997 * 1003 +
    // 8, so its path is /music/folder8/track999999.mp3.
    for (int i = 0; i < kCount; ++i)
        paths.append(QStringLiteral("/music/folder%1/track%2.mp3").arg(i % 997).arg(i));

    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QElapsedTimer timer;
    timer.start();
    w.playList().appendPaths(paths);
    w.CheckMenus();
    // Lets the view do its pending layout inside the measured time, so that it is not charged to
    // the next phase.
    QCoreApplication::processEvents();
    // restart() returns the time so far and starts again from zero, so the phases do not overlap.
    // This one is printed but has no limit below.
    const qint64 fill = timer.restart();

    // Nothing changed: the refresh is independent of the list's size.
    for (int i = 0; i < 100; ++i)
        w.CheckMenus();
    const qint64 hundredRefreshes = timer.restart();

    rig.list()->scrollToBottom();
    // repaint() paints at once, where update() would leave the painting for later and outside the
    // measured time.
    rig.list()->viewport()->repaint();
    rig.clickRow(kCount - 1);
    const qint64 scrollAndClick = timer.restart();

    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1000000 of 1000000 (%1)").arg(paths.last()));
    QCOMPARE(rig.viewSelectedRow(), kCount - 1);

    // Random play marks an entry at every end of a file; that must stay cheap.
    rig.action("tbRandom")->setChecked(true);
    rig.action("mnuPlay")->trigger();
    for (int i = 0; i < 20; ++i)
        rig.player.finish();
    const qint64 twentyRandomEnds = timer.restart();
    // Play and twenty ends of files make 21 entries, each marked once: 1,000,000 - 21 = 999,979. A
    // random choice that took an entry twice would leave more unmarked.
    QCOMPARE(w.playList().unmarkedCount(), kCount - 21);

    qInfo("fill %lld ms, 100 unchanged refreshes %lld ms, scroll+paint+click %lld ms, "
          "20 random ends %lld ms",
          fill, hundredRefreshes, scrollAndClick, twentyRandomEnds);

    // 500 ms for a hundred calls allows 5 ms for each, too little for a walk through a million
    // entries.
    QVERIFY2(hundredRefreshes < 500, "CheckMenus must not walk the list when it is unchanged");
    QVERIFY2(scrollAndClick < 2000, "scrolling and clicking must not walk the list");
    // Twenty ends within 3000 ms leave 150 ms for each.
    QVERIFY2(twentyRandomEnds < 3000, "an end of a file must not cost more than a layout");
}

// The class with Q_OBJECT stands in this .cpp, so the .moc file made from it has to be included
// after it.
QTEST_MAIN(TestMainPlayList)
#include "tst_mainplaylist.moc"
