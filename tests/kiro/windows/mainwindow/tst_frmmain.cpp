// The main window's commands and what it starts with: menus, toolbar, stored settings,
// the start-up file, and which commands the list's entries enable.
#include "windows/appearance/frmsml.h"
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

namespace {

// The commands whose state depends on the list and the player.
const QList<const char *> kWatched{"mnuPlay", "tbPlay", "mnuStop", "tbStop", "mnuShow",
                                   "mnuSmallView", "mnuRemove", "mnuReplace", "mnuSave",
                                   "mnuClear", "mnuRefresh", "tbRefresh"};
// The commands that are always available.
const QList<const char *> kAlwaysOn{"mnuSearch", "tbSearch", "mnuExit", "mnuFont",
                                    "mnuBackground", "mnuAddfile", "mnuAddMany", "mnuLoad",
                                    "mnuHT", "mnuSF", "mnuAbout", "tbRepeat", "tbRandom"};

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills a table for the slot named
// before the suffix, which then runs once per row and reads its columns with QFETCH or QTEST, so
// column names must match on both sides. Each test builds its own Rig, so no settings or entries
// carry over from one row to the next.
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
    void shortcutsReachTheMenusFromTheList_data();
    void shortcutsReachTheMenusFromTheList();
};

void TestFrmMain::startsEmpty()
{
    // Nothing is stored and no argument is given, so what follows are the built-in defaults.
    Rig rig;
    frmMain &w = rig.open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    // Refresh depends on the file patterns rather than on entries, so the default *.mp3 enables it
    // even with an empty list. The set holds QByteArray so that names are compared by their text,
    // not by pointer.
    const QSet<QByteArray> enabled{"mnuRefresh", "tbRefresh"};
    for (const char *name : kWatched) {
        // QVERIFY2 leaves the test on failure, so a command that cannot be found is reported by
        // name before the next line would use a null action.
        QVERIFY2(rig.action(name), name);
        QCOMPARE(rig.action(name)->isEnabled(), enabled.contains(name));
    }
    for (const char *name : kAlwaysOn)
        QVERIFY2(rig.action(name) && rig.action(name)->isEnabled(), name);
    // With no stored Show value the window starts in mode 2, the same fallback that the "absent"
    // row of storedShowMode expects.
    QVERIFY(rig.action("mnuShow2")->isChecked());
    QVERIFY(!rig.action("mnuShow1")->isChecked() && !rig.action("mnuShow3")->isChecked());
    QVERIFY(!rig.action("tbRepeat")->isChecked() && !rig.action("tbRandom")->isChecked());
    QCOMPARE(rig.list()->model()->rowCount(), 0);
    QVERIFY(rig.curIcon()->pixmap().isNull());
    QCOMPARE(w.Exts(), QStringLiteral("*.mp3"));
    QCOMPARE(w.SDir(), QDir::homePath());
    // The folder is the program directory that Rig::open passes in, with the help file's name
    // added.
    QCOMPARE(w.helpFile(), QStringLiteral("/opt/tonvella/bin/kiro.chm"));
    QVERIFY(rig.messages.boxes.isEmpty());
    QVERIFY(rig.player.loaded().isEmpty());

    // The inner area below the menu bar is 620 by 425 pixels, the player along the bottom.
    QCOMPARE(w.width(), 620);
    // The window's height includes the menu bar, so the bar has to come off first. Its size hint
    // is used because the window has not been shown yet and the bar may not have its final size.
    QCOMPARE(w.height() - w.menuBar()->sizeHint().height(), 425);
    QVERIFY(rig.showAndActivate());
    const QRect player = rig.playerArea->geometry();
    // QRect::bottom() is top plus height minus one. With a central widget 400 high and the rig's
    // player area of 70, the player covers rows 330 to 399 and the list must end at row 329,
    // leaving no gap and no overlap.
    QCOMPARE(player.bottom(), w.centralWidget()->height() - 1);
    QCOMPARE(player.width(), w.centralWidget()->width());
    QCOMPARE(rig.list()->geometry().bottom() + 1, player.top());
}

void TestFrmMain::menus_data()
{
    // An item is written as its caption, a bar and its shortcut. Nothing after the bar means no
    // shortcut, and a lone dash is a separator.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("File") << "mnuFile" << "&File"
                          << QStringList{"S&earch|F3", "&Refresh|F5", "-", "&Play|Ctrl+P",
                                         "&Stop|Ctrl+S", "-", "&Exit|"};
    QTest::newRow("Options") << "mnuOptions" << "&Options"
                             << QStringList{"&Show|", "-", "&Font...|F4",
                                            "&Background options...|F6", "-", "Small &View|F11",
                                            // Added after the original items.
                                            "-", "ReplayGain|", "Equalizer...|Ctrl+E",
                                            "-", "Show in &tray|",
                                            "-", "Notify on new track|"};
    // This menu hangs under Options and not in the menu bar, so the list of bar captions in
    // menus() does not name it.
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
    // findChild searches the whole tree below the window, so the nested Show menu is found in the
    // same way as those in the bar.
    const QMenu *found = w.findChild<QMenu *>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), caption);
    QStringList actual;
    for (const QAction *item : found->actions()) {
        // QKeySequence::toString gives the portable form by default, so "Ctrl+P" reads the same on
        // every platform.
        actual.append(item->isSeparator()
                          ? QStringLiteral("-")
                          : item->text() + QLatin1Char('|') + item->shortcut().toString());
    }
    // The whole list is compared at once, so a missing, extra or moved item fails the row as
    // surely as a wrong caption does.
    QCOMPARE(actual, items);

    QStringList bar;
    for (const QAction *top : w.menuBar()->actions())
        bar.append(top->text());
    // The parentheses around the list keep its commas from being taken as separate macro
    // arguments.
    QCOMPARE(bar, (QStringList{"&File", "&Options", "&Media", "&Help"}));
}

void TestFrmMain::toolbar()
{
    Rig rig;
    rig.open();
    const QList<QAction *> entries = rig.toolbar()->actions();
    // Entries after the first eight are allowed and are not examined. The check has to come before
    // the loop, which indexes up to 7.
    QVERIFY(entries.size() >= 8);
    // An empty tip marks the place of a separator, so the positions here are those of the
    // toolbar's actions.
    const QStringList tips{"Search (F3)", "Refresh (F5)", "", "Play (Ctrl+P)", "Stop (Ctrl+S)", "",
                           "Repeat", "Random"};
    for (int i = 0; i < 8; ++i) {
        const bool separator = tips[i].isEmpty();
        QCOMPARE(entries[i]->isSeparator(), separator);
        if (!separator) {
            QCOMPARE(entries[i]->toolTip(), tips[i]);
            QVERIFY2(!entries[i]->icon().isNull(), qPrintable(tips[i]));
        }
        // Only positions 6 and 7, Repeat and Random, stay pressed when clicked.
        QCOMPARE(entries[i]->isCheckable(), i >= 6);
    }
    // The icon sits near the right end, after every button.
    QVERIFY(rig.showAndActivate());
    // Positions are only dependable once the window is shown and laid out. In a toolbar 620 wide
    // with an icon 32 wide, the icon's right edge must lie beyond 620 - 64 = 556.
    QVERIFY(rig.curIcon()->geometry().right() > rig.toolbar()->width() - 2 * rig.curIcon()->width());
    QVERIFY(rig.toolbar()->widgetForAction(entries[7])->x() < rig.curIcon()->x());
}

void TestFrmMain::storedShowMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("saved");
    // A null string stands for a value that was never stored, which the test tells apart with
    // isNull().
    QTest::newRow("absent") << QString() << "mnuShow2" << "2";
    QTest::newRow("1") << "1" << "mnuShow1" << "1";
    QTest::newRow("2") << "2" << "mnuShow2" << "2";
    QTest::newRow("3") << "3" << "mnuShow3" << "3";
    QTest::newRow("4") << "4" << "mnuShow4" << "4";
    // Numbers outside 1 to 4 and text that is no number fall back to mode 2. The fallback is also
    // what gets saved, so a damaged value is replaced when the window closes.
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
    // All four items are checked in every row, which proves that exactly one of them is ticked.
    for (const char *item : {"mnuShow1", "mnuShow2", "mnuShow3", "mnuShow4"})
        QCOMPARE(rig.action(item)->isChecked(), checked == QLatin1String(item));
    QCOMPARE(w.playList().ShowMode(), saved.toInt());

    QVERIFY(rig.showAndActivate());
    // Exit closes the window, and the close writes the mode to the store. The Rig still owns the
    // window object afterwards, so w can be asked whether it is visible.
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

    // The default colours depend on the platform's palette, so they are read from an untouched
    // list view instead of being written out as numbers.
    QListView plain;
    const QColor text = plain.palette().color(QPalette::Text);
    const QColor base = plain.palette().color(QPalette::Base);
    QTest::newRow("first run") << QStringList() << false << false << 8.0 << text << base;
    // Colours are stored as one number with red in the lowest byte, then green, then blue: 255 is
    // pure red, 65280 = 255 * 256 is pure green, and 16711680 = 255 * 65536 in the next row is
    // pure blue.
    QTest::newRow("bold red on green")
        << QStringList{"FontBold=True", "FontSize=12", "Colour=255", "OtherColour=65280"} << true
        << false << 12.0 << QColor(255, 0, 0) << QColor(0, 255, 0);
    // "red" is not a number, so the text colour stays at its default while the italic style and
    // the blue background are still applied.
    QTest::newRow("damaged colour keeps the rest")
        << QStringList{"Colour=red", "FontItalic=True", "OtherColour=16711680"} << false << true
        << 8.0 << text << QColor(0, 0, 255);
    // The largest colour is 16777215, three full bytes. One more than that, or a negative number,
    // is ignored in favour of the default.
    QTest::newRow("colour out of range")
        << QStringList{"Colour=16777216", "OtherColour=-5"} << false << false << 8.0 << text << base;
}

void TestFrmMain::storedAppearance()
{
    QFETCH(QStringList, stored);
    Rig rig;
    // The pair is split at its first equals sign: "FontSize=12" gives the key FontSize and the
    // value 12. The values must be in the store before open(), since the window reads its look
    // when it starts.
    for (const QString &pair : stored)
        rig.settings.setKiro(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    rig.open();
    const QFont font = rig.list()->font();
    // QFont::family() returns the name that was asked for, not the font the system matched to it,
    // so this holds on machines without that font.
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    // QTEST compares with the named column of the current row, which saves a QFETCH for each
    // value.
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
    // The quotes around the argument are removed and the space inside it is kept.
    QTest::newRow("quoted with spaces") << QStringList{"\"/my lists/top.kv\""}
                                        << "/my lists/top.kv" << true;
    QTest::newRow("missing") << QStringList{"/nowhere.kv"} << "/nowhere.kv" << false;
    // Several arguments are joined with single spaces into one path, as an unquoted name with
    // spaces arrives in pieces. Here that gives "/my lists/top.kv /b.kv", which names no file even
    // though its first part does.
    QTest::newRow("two names") << QStringList{"/my", "lists/top.kv", "/b.kv"}
                               << "/my lists/top.kv /b.kv" << false;
}

void TestFrmMain::startupFile()
{
    QFETCH(QStringList, arguments);
    Rig rig;
    // This is the one path the fake reports as existing, so "exists" is true for the quoted row
    // alone.
    rig.quellin.files = {QStringLiteral("/my lists/top.kv")};
    frmMain &w = rig.open(arguments);
    QTEST(w.startupFile(), "file");
    QTEST(w.startupFileExists(), "exists");
    QVERIFY(rig.showAndActivate());
    // In every row, also for a missing file, the list stays empty and the user sees no message.
    w.processStartupFile();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    QVERIFY(rig.messages.boxes.isEmpty());
}

void TestFrmMain::entriesEnableTheListCommands()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    // Adding to an empty list selects the first entry without a call to select(). The title counts
    // from one, while the selected row in the view is 0.
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (/music/rock/one.mp3)"));
    // Nothing has been started in the player, so the two Stop commands stay off while the entries
    // enable all the others.
    const QSet<QByteArray> disabled{"mnuStop", "tbStop"};
    for (const char *name : kWatched)
        QCOMPARE(rig.action(name)->isEnabled(), !disabled.contains(name));
    // Mode 2 shows the last folder and the file name: /music/rock/one.mp3 becomes rock/one.mp3.
    // The order is the one in which the entries were added, not a sorted one.
    QCOMPARE(rig.shownNames(), (QStringList{"rock/one.mp3", "jazz/two.mp3", "pop/three.mp3"}));
    QCOMPARE(rig.viewSelectedRow(), 0);
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("rock/one.mp3"));

    // Without patterns there is nothing to refresh.
    w.setExts(QString());
    // The patterns are changed directly and not through a command, so CheckMenus is called by hand
    // to bring the menus up to date, as addEntries does for its own change.
    w.CheckMenus();
    QVERIFY(!rig.action("mnuRefresh")->isEnabled());
    QVERIFY(!rig.action("tbRefresh")->isEnabled());

    w.playList().clear();
    w.CheckMenus();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    // Refresh is off here as well, because the patterns are still empty from the step before. With
    // the default patterns it would stay on, as startsEmpty shows.
    for (const char *name : kWatched)
        QVERIFY2(!rig.action(name)->isEnabled(), name);
    // An emptied list leaves the compact label as it was.
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("rock/one.mp3"));
}

void TestFrmMain::shortcutsReachTheMenusFromTheList_data()
{
    // Each item named here needs a shortcut, because the test reads the first key combination of
    // its action. Exit and Help topics have none and so cannot be listed.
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
    // Play, Remove, Replace, Save and Clear are disabled while the list is empty, and the shortcut
    // of a disabled action does nothing.
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.list()->setFocus();
    QVERIFY(rig.list()->hasFocus());
    QAction *action = w.findChild<QAction *>(item);
    QVERIFY(action && action->isEnabled());
    QSignalSpy triggered(action, &QAction::triggered);
    // An action may have a sequence of several combinations; these have one each. Ctrl+P, for
    // example, splits into the key P and the Control modifier for keyClick.
    const QKeyCombination keys = action->shortcut()[0];
    // Search, Refresh of a folder that does not exist, Font and Add many open a modal
    // dialog.
    const QSet<QString> modal{"mnuSearch", "mnuRefresh", "mnuFont", "mnuAddMany"};
    bool dialogSeen = false;
    // The watcher has to be started before the key is sent: a modal dialog runs its own event
    // loop, so keyClick does not return until the dialog has been rejected.
    if (modal.contains(item))
        whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); }, &dialogSeen);
    // The list view has its own uses for some of these keys (Ctrl+A, Ctrl+C, Del); the
    // menus come first.
    QTest::keyClick(rig.list(), keys.key(), keys.keyboardModifiers());
    // Exactly one trigger also rules out two actions sharing the key, since Qt then reports the
    // shortcut as ambiguous and triggers neither.
    QCOMPARE(triggered.count(), 1);
    // Rows outside the modal set start no watcher, so their flag simply stays false. The
    // comparison matters for the four rows that must bring up a dialog.
    QCOMPARE(dialogSeen, modal.contains(item));
}

// The macro supplies main() with a QApplication. The moc output is included below it because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
