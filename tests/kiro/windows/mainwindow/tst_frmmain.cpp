#include "windows/appearance/frmsml.h"
#include "windows/jump/frmjump.h"
#include "windows/mainwindow/mainwindowrig.h"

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

namespace {

// The commands whose state depends on the list and the player.
const QList<const char *> kWatched{"mnuPlay", "tbPlay", "mnuStop", "tbStop", "mnuShow",
                                   "mnuSmallView", "mnuRemove", "mnuReplace", "mnuSave",
                                   "mnuClear", "mnuRefresh", "tbRefresh"};
// The commands that are always available.
const QList<const char *> kAlwaysOn{"mnuSearch", "tbSearch", "mnuExit", "mnuFont",
                                    "mnuBackground", "mnuAddfile", "mnuAddMany", "mnuLoad",
                                    "mnuHT", "mnuSF", "mnuAbout", "tbRepeat", "tbRandom"};

const QStringList kThree{QStringLiteral("/music/rock/one.mp3"), QStringLiteral("/music/jazz/two.mp3"),
                         QStringLiteral("/music/pop/three.mp3")};

} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsEmpty();
    void menus_data();
    void menus();
    void toolbar();
    void storedShowMode_data();
    void storedShowMode();
    void storedAppearance_data();
    void storedAppearance();
    void startupFile_data();
    void startupFile();
    void entriesEnableTheListCommands();
    void playAndStopByShortcutAndToolbar();
    void lastEntryEndsLoaded();
    void clickingAnEntryShowsItWithoutPlaying();
    void doubleClickPlaysTheEntry();
    void jumpWindowChoosesAndPlays();
    void undoGivesBackTheClearedList();
    void displayModeSwitchReSortsAndKeepsTheEntry_data();
    void displayModeSwitchReSortsAndKeepsTheEntry();
    void namesFlowInColumnsWideEnoughForTheLongest();
    void shortcutsReachTheMenusFromTheList_data();
    void shortcutsReachTheMenusFromTheList();
    void clickOnBlankSpaceKeepsTheSelection();
    void smallViewStandsInForTheMainWindow();
    void exitSavesTheDisplayModeAndClosesTheCompactWindow();
    void millionEntriesStayFluid();
};

void TestFrmMain::startsEmpty()
{
    Rig rig;
    frmMain &w = rig.open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    const QSet<QByteArray> enabled{"mnuRefresh", "tbRefresh"};
    for (const char *name : kWatched) {
        QVERIFY2(rig.action(name), name);
        QCOMPARE(rig.action(name)->isEnabled(), enabled.contains(name));
    }
    for (const char *name : kAlwaysOn)
        QVERIFY2(rig.action(name) && rig.action(name)->isEnabled(), name);
    QVERIFY(rig.action("mnuShow2")->isChecked());
    QVERIFY(!rig.action("mnuShow1")->isChecked() && !rig.action("mnuShow3")->isChecked());
    QVERIFY(!rig.action("tbRepeat")->isChecked() && !rig.action("tbRandom")->isChecked());
    QCOMPARE(rig.list()->model()->rowCount(), 0);
    QVERIFY(rig.curIcon()->pixmap().isNull());
    QCOMPARE(w.Exts(), QStringLiteral("*.mp3"));
    QCOMPARE(w.SDir(), QDir::homePath());
    QCOMPARE(w.helpFile(), QStringLiteral("/opt/tonvella/bin/kiro.chm"));
    QVERIFY(rig.messages.boxes.isEmpty());
    QVERIFY(rig.player.loaded().isEmpty());

    // The inner area below the menu bar is 620 by 425 pixels, the player along the bottom.
    QCOMPARE(w.width(), 620);
    QCOMPARE(w.height() - w.menuBar()->sizeHint().height(), 425);
    QVERIFY(rig.showAndActivate());
    const QRect player = rig.playerArea->geometry();
    QCOMPARE(player.bottom(), w.centralWidget()->height() - 1);
    QCOMPARE(player.width(), w.centralWidget()->width());
    QCOMPARE(rig.list()->geometry().bottom() + 1, player.top());
}

void TestFrmMain::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("File") << "mnuFile" << "&File"
                          << QStringList{"S&earch|F3", "&Refresh|F5", "-", "&Play|Ctrl+P",
                                         "&Stop|Ctrl+S", "-", "&Exit|"};
    QTest::newRow("Options") << "mnuOptions" << "&Options"
                             << QStringList{"&Show|", "-", "&Font...|F4",
                                            "&Background options...|F6", "-", "Small &View|F11"};
    QTest::newRow("Show") << "mnuShowMenu" << "&Show"
                          << QStringList{"&File name|Ctrl+F1", "Folder &and file name|Ctrl+F2",
                                         "Full &path|Ctrl+F3", "&Title|Ctrl+F4"};
    QTest::newRow("Media") << "mnuMedia" << "&Media"
                           << QStringList{"&Add file...|Ctrl+A", "Add &many files...|Ctrl+M",
                                          "&Remove file|Del", "Replace &file...|Ctrl+R", "-",
                                          "&Save list...|Ctrl+W", "&Load list...|Ctrl+L",
                                          "&Clear list|Ctrl+C",
                                          // Added after the list's own commands.
                                          "-", "&Jump to file...|Ctrl+J", "&Undo|Ctrl+Z"};
    QTest::newRow("Help") << "mnuHelp" << "&Help"
                          << QStringList{"&Help topics...|", "&Submit feedback...|F7",
                                         "&About...|Shift+F1"};
}

void TestFrmMain::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);

    Rig rig;
    frmMain &w = rig.open();
    const QMenu *found = w.findChild<QMenu *>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), caption);
    QStringList actual;
    for (const QAction *item : found->actions()) {
        actual.append(item->isSeparator()
                          ? QStringLiteral("-")
                          : item->text() + QLatin1Char('|') + item->shortcut().toString());
    }
    QCOMPARE(actual, items);

    QStringList bar;
    for (const QAction *top : w.menuBar()->actions())
        bar.append(top->text());
    QCOMPARE(bar, (QStringList{"&File", "&Options", "&Media", "&Help"}));
}

void TestFrmMain::toolbar()
{
    Rig rig;
    rig.open();
    const QList<QAction *> entries = rig.toolbar()->actions();
    QVERIFY(entries.size() >= 8);
    const QStringList tips{"Search (F3)", "Refresh (F5)", "", "Play (Ctrl+P)", "Stop (Ctrl+S)", "",
                           "Repeat", "Random"};
    for (int i = 0; i < 8; ++i) {
        const bool separator = tips[i].isEmpty();
        QCOMPARE(entries[i]->isSeparator(), separator);
        if (!separator) {
            QCOMPARE(entries[i]->toolTip(), tips[i]);
            QVERIFY2(!entries[i]->icon().isNull(), qPrintable(tips[i]));
        }
        QCOMPARE(entries[i]->isCheckable(), i >= 6);
    }
    // The icon sits near the right end, after every button.
    QVERIFY(rig.showAndActivate());
    QVERIFY(rig.curIcon()->geometry().right() > rig.toolbar()->width() - 2 * rig.curIcon()->width());
    QVERIFY(rig.toolbar()->widgetForAction(entries[7])->x() < rig.curIcon()->x());
}

void TestFrmMain::storedShowMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("saved");
    QTest::newRow("absent") << QString() << "mnuShow2" << "2";
    QTest::newRow("1") << "1" << "mnuShow1" << "1";
    QTest::newRow("2") << "2" << "mnuShow2" << "2";
    QTest::newRow("3") << "3" << "mnuShow3" << "3";
    QTest::newRow("4") << "4" << "mnuShow4" << "4";
    QTest::newRow("7") << "7" << "mnuShow2" << "2";
    QTest::newRow("0") << "0" << "mnuShow2" << "2";
    QTest::newRow("x") << "x" << "mnuShow2" << "2";
}

void TestFrmMain::storedShowMode()
{
    QFETCH(QString, stored);
    QFETCH(QString, checked);
    QFETCH(QString, saved);

    Rig rig;
    if (!stored.isNull())
        rig.settings.setKiro(QStringLiteral("Show"), stored);
    frmMain &w = rig.open();
    for (const char *item : {"mnuShow1", "mnuShow2", "mnuShow3", "mnuShow4"})
        QCOMPARE(rig.action(item)->isChecked(), checked == QLatin1String(item));
    QCOMPARE(w.playList().ShowMode(), saved.toInt());

    QVERIFY(rig.showAndActivate());
    rig.action("mnuExit")->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(rig.settings.kiro(QStringLiteral("Show")), saved);
}

void TestFrmMain::storedAppearance_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("size");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");

    QListView plain;
    const QColor text = plain.palette().color(QPalette::Text);
    const QColor base = plain.palette().color(QPalette::Base);
    QTest::newRow("first run") << QStringList() << false << false << 8.0 << text << base;
    QTest::newRow("bold red on green")
        << QStringList{"FontBold=True", "FontSize=12", "Colour=255", "OtherColour=65280"} << true
        << false << 12.0 << QColor(255, 0, 0) << QColor(0, 255, 0);
    QTest::newRow("damaged colour keeps the rest")
        << QStringList{"Colour=red", "FontItalic=True", "OtherColour=16711680"} << false << true
        << 8.0 << text << QColor(0, 0, 255);
    QTest::newRow("colour out of range")
        << QStringList{"Colour=16777216", "OtherColour=-5"} << false << false << 8.0 << text << base;
}

void TestFrmMain::storedAppearance()
{
    QFETCH(QStringList, stored);
    Rig rig;
    for (const QString &pair : stored)
        rig.settings.setKiro(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    rig.open();
    const QFont font = rig.list()->font();
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QTEST(font.bold(), "bold");
    QTEST(font.italic(), "italic");
    QTEST(font.pointSizeF(), "size");
    QTEST(rig.list()->palette().color(QPalette::Text), "text");
    QTEST(rig.list()->palette().color(QPalette::Base), "base");
}

void TestFrmMain::startupFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists");
    QTest::newRow("none") << QStringList() << QString() << false;
    QTest::newRow("quoted with spaces") << QStringList{"\"/my lists/top.kv\""}
                                        << "/my lists/top.kv" << true;
    QTest::newRow("missing") << QStringList{"/nowhere.kv"} << "/nowhere.kv" << false;
    QTest::newRow("two names") << QStringList{"/my", "lists/top.kv", "/b.kv"}
                               << "/my lists/top.kv /b.kv" << false;
}

void TestFrmMain::startupFile()
{
    QFETCH(QStringList, arguments);
    Rig rig;
    rig.quellin.files = {QStringLiteral("/my lists/top.kv")};
    frmMain &w = rig.open(arguments);
    QTEST(w.startupFile(), "file");
    QTEST(w.startupFileExists(), "exists");
    QVERIFY(rig.showAndActivate());
    w.processStartupFile();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    QVERIFY(rig.messages.boxes.isEmpty());
}

void TestFrmMain::entriesEnableTheListCommands()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (/music/rock/one.mp3)"));
    const QSet<QByteArray> disabled{"mnuStop", "tbStop"};
    for (const char *name : kWatched)
        QCOMPARE(rig.action(name)->isEnabled(), !disabled.contains(name));
    QCOMPARE(rig.shownNames(), (QStringList{"rock/one.mp3", "jazz/two.mp3", "pop/three.mp3"}));
    QCOMPARE(rig.viewSelectedRow(), 0);
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("rock/one.mp3"));

    // Without patterns there is nothing to refresh.
    w.setExts(QString());
    w.CheckMenus();
    QVERIFY(!rig.action("mnuRefresh")->isEnabled());
    QVERIFY(!rig.action("tbRefresh")->isEnabled());

    w.playList().clear();
    w.CheckMenus();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    for (const char *name : kWatched)
        QVERIFY2(!rig.action(name)->isEnabled(), name);
    // An emptied list leaves the compact label as it was.
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("rock/one.mp3"));
}

void TestFrmMain::playAndStopByShortcutAndToolbar()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());

    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QCOMPARE(rig.player.toolTip(), QStringLiteral("Playing: ") + kThree[0]);
    QVERIFY(!rig.action("mnuPlay")->isEnabled() && !rig.action("tbPlay")->isEnabled());
    QVERIFY(rig.action("mnuStop")->isEnabled() && rig.action("tbStop")->isEnabled());
    QVERIFY(!rig.compactButton("SmlStart")->isEnabled());
    for (const char *name : {"SmlStop", "SmlPlay", "SmlPause", "SmlStp"})
        QVERIFY2(rig.compactButton(name)->isEnabled(), name);

    // A second Ctrl+P while loaded does nothing: Play is disabled.
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(rig.player.loaded().size(), 1);

    rig.player.report(PlayState::Playing);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (/music/rock/one.mp3)"));
    QVERIFY(rig.action("mnuStop")->isEnabled());

    // End of the first file: the next entry plays and the title follows.
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), kThree[1]);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));
    QCOMPARE(rig.viewSelectedRow(), 1);
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("jazz/two.mp3"));

    QTest::mouseClick(rig.toolButton("tbStop"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), QString());
    QVERIFY(rig.action("mnuPlay")->isEnabled() && rig.action("tbPlay")->isEnabled());
    QVERIFY(!rig.action("mnuStop")->isEnabled() && !rig.action("tbStop")->isEnabled());
    QVERIFY(rig.compactButton("SmlStart")->isEnabled());
    QVERIFY(!rig.compactButton("SmlPause")->isEnabled());
    QCOMPARE(w.compactWindow().filePlaying(), QString());

    QTest::mouseClick(rig.toolButton("tbPlay"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), kThree[1]);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(rig.player.fileName(), QString());
}

void TestFrmMain::lastEntryEndsLoaded()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({kThree[0]});
    rig.action("mnuPlay")->trigger();
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QVERIFY(rig.action("mnuStop")->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 1 (/music/rock/one.mp3)"));
}

void TestFrmMain::clickingAnEntryShowsItWithoutPlaying()
{
    Rig rig;
    rig.quellin.files = {kThree[1]};
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    QVERIFY(rig.curIcon()->pixmap().isNull());

    rig.clickRow(1);
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));
    QCOMPARE(rig.quellin.iconRequests.last(), kThree[1]);
    QVERIFY(!rig.curIcon()->pixmap().isNull());
    QVERIFY(rig.player.loaded().isEmpty());

    // The third file does not exist: the icon of the second stays.
    const int requests = int(rig.quellin.iconRequests.size());
    rig.clickRow(2);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 3 of 3 (/music/pop/three.mp3)"));
    QCOMPARE(rig.quellin.iconRequests.size(), requests);
    QVERIFY(!rig.curIcon()->pixmap().isNull());

    // The keyboard moves the selection the same way.
    QTest::keyClick(rig.list(), Qt::Key_Up);
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (/music/jazz/two.mp3)"));

    // Clearing the list clears the icon.
    w.playList().clear();
    w.CheckMenus();
    QVERIFY(rig.curIcon()->pixmap().isNull());
}

void TestFrmMain::doubleClickPlaysTheEntry()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.action("tbRandom")->setChecked(true);
    rig.clickRow(2, true);
    QCOMPARE(rig.player.loaded(), QStringList{kThree[2]});
    QVERIFY(!w.playList().RandomDone(2));
    QVERIFY(rig.action("mnuStop")->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 3 of 3 (/music/pop/three.mp3)"));
}

// Ctrl+J: typed words narrow the list, the list's selection follows the choice and Enter
// plays it as a double click would.
void TestFrmMain::jumpWindowChoosesAndPlays()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    QAction *jump = rig.action("mnuJump");
    QVERIFY(jump && jump->isEnabled());
    QCOMPARE(jump->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    jump->trigger();
    auto *window = w.findChild<frmJump *>();
    QVERIFY(window && window->isVisible());
    QTest::keyClicks(window->textBox(), "THREE");
    QCOMPARE(window->results().rowCount(), 1);
    QCOMPARE(w.playList().SelectedEntry(), 2);
    QVERIFY(rig.player.loaded().isEmpty());
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(rig.player.loaded(), QStringList{kThree[2]});
    QVERIFY(!window->isVisible());
}

// Clear list and Remove through their menu items, then Media > Undo twice: the list as
// it was, the same entry selected; Undo is offered only while there is something to undo.
void TestFrmMain::undoGivesBackTheClearedList()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    w.playList().select(1);
    const QStringList before = w.playList().paths();
    QAction *undo = rig.action("mnuUndo");
    QVERIFY(undo && !undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    rig.action("mnuRemove")->trigger();
    QCOMPARE(w.playList().count(), 2);
    rig.action("mnuClear")->trigger();
    QVERIFY(w.playList().isEmpty());
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(w.playList().count(), 2);
    undo->trigger();
    QCOMPARE(w.playList().paths(), before);
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QVERIFY(!undo->isEnabled());
    QVERIFY(rig.action("mnuClear")->isEnabled());
}

void TestFrmMain::displayModeSwitchReSortsAndKeepsTheEntry_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("title");
    // In folder order the entry /b/a.mp3 is second; by file name it comes first.
    QTest::newRow("file name") << "mnuShow1" << int(Qt::Key_F1) << QStringList{"a.mp3", "z.mp3"}
                               << "Tonvella - 1 of 2 (/b/a.mp3)";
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

void TestFrmMain::displayModeSwitchReSortsAndKeepsTheEntry()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(QStringList, names);

    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({QStringLiteral("/b/a.mp3"), QStringLiteral("/a/z.mp3")});
    QVERIFY(rig.showAndActivate());

    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    for (const char *other : {"mnuShow1", "mnuShow2", "mnuShow3", "mnuShow4"})
        QCOMPARE(rig.action(other)->isChecked(), item == QLatin1String(other));
    QCOMPARE(rig.shownNames(), names);
    QCOMPARE(w.playList().Path(w.playList().SelectedEntry()), QStringLiteral("/b/a.mp3"));
    QCOMPARE(rig.viewSelectedRow(), w.playList().SelectedEntry());
    QTEST(w.windowTitle(), "title");
    QCOMPARE(w.compactWindow().filePlaying(), names[w.playList().SelectedEntry()]);

    // The change is saved only when the window closes.
    QVERIFY(rig.settings.kiro(QStringLiteral("Show")).isNull());
    w.close();
    QCOMPARE(rig.settings.kiro(QStringLiteral("Show")), item.right(1));
}

void TestFrmMain::namesFlowInColumnsWideEnoughForTheLongest()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QListView *view = rig.list();
    // A short first name must not make every column narrow.
    QStringList paths{QStringLiteral("/a/b.mp3")};
    for (int i = 0; i < 60; ++i)
        paths.append(QStringLiteral("/music/folder/%1 a rather longer title.mp3").arg(i));
    const QString longest = QStringLiteral("/music/very long folder name/the longest title of them all.mp3");
    paths.append(longest);
    rig.addEntries(paths);
    QCoreApplication::processEvents();

    const QModelIndex first = view->model()->index(0, 0);
    const QModelIndex second = view->model()->index(1, 0);
    const QModelIndex last = view->model()->index(int(paths.size()) - 1, 0);
    QCOMPARE(view->visualRect(second).x(), view->visualRect(first).x());
    QVERIFY(view->visualRect(second).y() > view->visualRect(first).y());
    QVERIFY2(view->visualRect(last).x() > view->visualRect(first).x(), "names wrap into columns");
    const int needed = view->fontMetrics().horizontalAdvance(
        QStringLiteral("very long folder name/the longest title of them all.mp3"));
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
    QCOMPARE(view->gridSize(), QSize());
}

void TestFrmMain::shortcutsReachTheMenusFromTheList_data()
{
    QTest::addColumn<QString>("item");
    for (const char *item : {"mnuSearch", "mnuRefresh", "mnuPlay", "mnuFont", "mnuBackground",
                             "mnuAddfile", "mnuAddMany", "mnuRemove", "mnuReplace", "mnuSave",
                             "mnuLoad", "mnuClear", "mnuSF", "mnuAbout", "mnuShow1", "mnuShow3"}) {
        QTest::newRow(item) << QString::fromLatin1(item);
    }
}

void TestFrmMain::shortcutsReachTheMenusFromTheList()
{
    QFETCH(QString, item);
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.list()->setFocus();
    QVERIFY(rig.list()->hasFocus());
    QAction *action = w.findChild<QAction *>(item);
    QVERIFY(action && action->isEnabled());
    QSignalSpy triggered(action, &QAction::triggered);
    const QKeyCombination keys = action->shortcut()[0];
    // Search, Refresh of a folder that does not exist, Font and Add many open a modal
    // dialog.
    const QSet<QString> modal{"mnuSearch", "mnuRefresh", "mnuFont", "mnuAddMany"};
    bool dialogSeen = false;
    if (modal.contains(item))
        whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); }, &dialogSeen);
    // The list view has its own uses for some of these keys (Ctrl+A, Ctrl+C, Del); the
    // menus come first.
    QTest::keyClick(rig.list(), keys.key(), keys.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(dialogSeen, modal.contains(item));
}

void TestFrmMain::clickOnBlankSpaceKeepsTheSelection()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.clickRow(1);
    const QPoint blank(rig.list()->viewport()->width() - 5, rig.list()->viewport()->height() - 5);
    QVERIFY(!rig.list()->indexAt(blank).isValid());
    QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, {}, blank);
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(rig.viewSelectedRow(), 1);
    QTest::mouseClick(rig.list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rig.list()->visualRect(rig.list()->model()->index(1, 0)).center());
    QCOMPARE(rig.viewSelectedRow(), 1);

    // A double click anywhere in the list plays the selected entry.
    QTest::mouseDClick(rig.list()->viewport(), Qt::LeftButton, {}, blank);
    QCOMPARE(rig.player.loaded(), QStringList{kThree[1]});
}

void TestFrmMain::smallViewStandsInForTheMainWindow()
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
    QTest::keyClick(&w, Qt::Key_F11);
    QVERIFY(sml.isVisible());
    QVERIFY(!w.isVisible());
    QCOMPARE(sml.filePlaying(), QStringLiteral("rock/one.mp3"));

    QTest::mouseClick(rig.compactButton("SmlStart"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QTest::mouseClick(rig.compactButton("SmlPause"), Qt::LeftButton);
    QCOMPARE(rig.player.pauseCalls(), 1);

    QTest::mouseClick(rig.compactButton("SmlClose"), Qt::LeftButton);
    QVERIFY(!sml.isVisible());
    QVERIFY(w.isVisible());
    // Playback goes on.
    QCOMPARE(rig.player.fileName(), kThree[0]);
    QCOMPARE(rig.shownNames().size(), 3);

    QTest::mouseClick(rig.compactButton("SmlStop"), Qt::LeftButton);
    QCOMPARE(rig.player.fileName(), QString());
    QVERIFY(rig.action("mnuPlay")->isEnabled());
}

void TestFrmMain::exitSavesTheDisplayModeAndClosesTheCompactWindow()
{
    Rig rig;
    rig.settings.setKiro(QStringLiteral("Show"), QStringLiteral("3"));
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.action("mnuPlay")->trigger();
    rig.action("mnuSmallView")->trigger();
    QVERIFY(w.compactWindow().isVisible());
    w.compactWindow().findChild<QAbstractButton *>(QStringLiteral("SmlClose"))->click();

    rig.action("mnuExit")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.compactWindow().isVisible());
    QCOMPARE(rig.settings.writes, QStringList{QStringLiteral("Kiro/Show=3")});
    // Playback is not stopped by closing.
    QCOMPARE(rig.player.fileName(), kThree[0]);
}

void TestFrmMain::millionEntriesStayFluid()
{
    constexpr int kCount = 1'000'000;
    QStringList paths;
    paths.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        paths.append(QStringLiteral("/music/folder%1/track%2.mp3").arg(i % 997).arg(i));

    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QElapsedTimer timer;
    timer.start();
    w.playList().appendPaths(paths);
    w.CheckMenus();
    QCoreApplication::processEvents();
    const qint64 fill = timer.restart();

    // Nothing changed: the refresh is independent of the list's size.
    for (int i = 0; i < 100; ++i)
        w.CheckMenus();
    const qint64 hundredRefreshes = timer.restart();

    rig.list()->scrollToBottom();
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
    QCOMPARE(w.playList().unmarkedCount(), kCount - 21);

    qInfo("fill %lld ms, 100 unchanged refreshes %lld ms, scroll+paint+click %lld ms, "
          "20 random ends %lld ms",
          fill, hundredRefreshes, scrollAndClick, twentyRandomEnds);

    QVERIFY2(hundredRefreshes < 500, "CheckMenus must not walk the list when it is unchanged");
    QVERIFY2(scrollAndClick < 2000, "scrolling and clicking must not walk the list");
    QVERIFY2(twentyRandomEnds < 3000, "an end of a file must not cost more than a layout");
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
