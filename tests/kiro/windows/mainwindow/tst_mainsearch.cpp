// Searching through the main window: the Search command and its dialog, Refresh from the
// menu, the key and the toolbar, the clear-first question, the window during a search,
// closing during a search, and search files named on the command line.

#include "windows/mainwindow/mainwindowrig.h"
#include "windows/search/frmopts.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

using namespace kiro;
using namespace kiro::test;

namespace {

// A small music folder: the search walks the subfolders from the last in name order
// first, then the folder's own files.
struct MusicFolder {
    // Deletes the folder when it goes out of scope. The tests declare MusicFolder before the Rig,
    // so the window is destroyed first and the folder outlives it.
    QTemporaryDir dir;
    QString root;

    // Builds the tree on disk. For "*.mp3", top.MP3 shows that the match ignores case, while z.wav
    // and notes.txt are there to be left out.
    MusicFolder()
    {
        root = dir.path();
        for (const char *name : {"a/x.mp3", "b/y.mp3", "b/z.wav", "top.MP3", "notes.txt"}) {
            const QString path = root + QLatin1Char('/') + QLatin1String(name);
            // A file cannot be created in a missing folder; mkpath() makes it and accepts one that
            // already exists.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            // Opening for writing creates an empty file, which is enough, as these tests go by
            // names and not by content.
            file.open(QIODevice::WriteOnly);
        }
    }
    QString path(const char *name) const { return root + QLatin1Char('/') + QLatin1String(name); }
    // What a search for "*.mp3" finds, in its order.
    QStringList mp3s() const { return {path("b/y.mp3"), path("a/x.mp3"), path("top.MP3")}; }
};

// Returns the path of the written file, or an empty string if it could not be opened or written in
// full; callers check for that. The file is closed on return, so the window reads complete
// content.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

} // namespace

// Starts searches on real temporary folders in the ways a user can and checks what each leaves
// behind: the entries in the walk's order, the title, an enabled window and a busy pointer back at
// depth 0. The rig's quellin says which folders and files count as existing, and its messages
// answer and record the questions. Several tests step into a running search through
// windowTitleChanged, as the window puts the folder being walked into its title. Short searches
// are over when the key or the action returns; long ones go on from the event loop.
class TestMainSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchThroughTheDialog();
    void refresh_data();
    void refresh();
    void searchDisablesTheWindowAndShowsProgress();
    void closeDuringASearchWaitsForItsEnd();
    void closeOrEscEndsASearchFile_data();
    void closeOrEscEndsASearchFile();
    void escStopsTheWalkKeepingWhatItFound();
    void longSearchLeavesTheWindowFree_data();
    void longSearchLeavesTheWindowFree();
    void startupFile_data();
    void startupFile();
    void searchMessagesAreTheWindowsBoxes();
};

void TestMainSearch::searchThroughTheDialog()
{
    MusicFolder music;
    Rig rig;
    rig.quellin.folders = {music.root};
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());

    bool seen = false;
    QString caption;
    // Has to be set up before the key: the dialog is modal, so keyClick() does not return until
    // this function has closed it.
    whenModal<frmOpts>([&](frmOpts *dialog) {
        caption = dialog->windowTitle();
        auto *types = dialog->findChild<QTreeWidget *>(QStringLiteral("lvTypes"));
        // Row 10 of the types is the one that gives the filter "*.mp3" checked below.
        types->topLevelItem(10)->setCheckState(0, Qt::Checked);
        dialog->findChild<QComboBox *>(QStringLiteral("txtDL"))->setEditText(music.root);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }, &seen);
    QTest::keyClick(&w, Qt::Key_F3);
    QVERIFY(seen);
    QCOMPARE(caption, QStringLiteral("Search"));

    // The order counts as well: b before a, then the folder's own file.
    QCOMPARE(w.playList().paths(), music.mp3s());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (%1)").arg(music.path("b/y.mp3")));
    QCOMPARE(rig.viewSelectedRow(), 0);
    QVERIFY(rig.action("mnuPlay")->isEnabled() && rig.action("mnuClear")->isEnabled());
    QVERIFY(w.isEnabled());
    QCOMPARE(rig.pointer.depth, 0);
    // A depth of 0 alone would also hold if the busy pointer had not been used; begins shows that
    // it was, and that each begin had its end.
    QVERIFY(rig.pointer.begins > 0);
    QVERIFY(rig.messages.boxes.isEmpty());
    // The window keeps the filter and the folder of the last search, which is what Refresh works
    // from.
    QCOMPARE(w.Exts(), QStringLiteral("*.mp3"));
    QCOMPARE(w.SDir(), music.root);
    // The folder is also written to the settings, as the last search path and as the first of the
    // recent places.
    QCOMPARE(rig.settings.kiro(QStringLiteral("SearchPath")), music.root);
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro/RecentSearchLoc"), QStringLiteral("Recent1")),
             music.root);

    // The toolbar's Search opens the same dialog; Cancel changes nothing.
    whenModal<frmOpts>([](frmOpts *dialog) { dialog->reject(); }, &seen);
    QTest::mouseClick(rig.toolButton("tbSearch"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(w.playList().paths(), music.mp3s());
}

void TestMainSearch::refresh_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("entriesBefore");
    QTest::addColumn<int>("answer");   // -1: no question expected
    QTest::addColumn<bool>("dialogExpected");
    QTest::addColumn<QString>("expected"); // "found", "old" or "found+old"

    using A = MessageBoxes::Answer;
    QTest::newRow("missing folder opens the search dialog")
        << "F5" << false << true << -1 << true << "old";
    QTest::newRow("empty list searches at once") << "toolbar" << true << false << -1 << false << "found";
    QTest::newRow("Cancel leaves everything") << "menu" << true << true << int(A::Cancel) << false << "old";
    // On Yes the old entries go before the search begins, so the found ones stand alone and the
    // file that was playing is stopped.
    QTest::newRow("Yes clears the list first and stops playback")
        << "F5" << true << true << int(A::Yes) << false << "found";
    // On No the three found entries go in front of the two old ones, which makes five.
    QTest::newRow("No puts the found entries first")
        << "toolbar" << true << true << int(A::No) << false << "found+old";
}

void TestMainSearch::refresh()
{
    QFETCH(QString, via);
    QFETCH(bool, folderExists);
    QFETCH(bool, entriesBefore);
    QFETCH(int, answer);
    QFETCH(bool, dialogExpected);
    QFETCH(QString, expected);

    MusicFolder music;
    const QStringList old{QStringLiteral("/old/one.mp3"), QStringLiteral("/old/two.mp3")};
    Rig rig;
    // The folder is on disk in each row; leaving it out of this list is what makes it missing for
    // the window.
    if (folderExists)
        rig.quellin.folders = {music.root};
    frmMain &w = rig.open();
    // Gives Refresh its folder without going through the dialog.
    w.setSDir(music.root);
    QVERIFY(rig.showAndActivate());
    // The second old entry is selected and playing, so a later selection of row 0 or a stopped
    // player can be told from the state before.
    if (entriesBefore) {
        rig.addEntries(old);
        rig.clickRow(1);
        rig.action("mnuPlay")->trigger();
        QCOMPARE(rig.player.fileName(), old[1]);
    }
    // The answer is queued before the command, because the question comes up while the command
    // runs.
    if (answer >= 0)
        rig.messages.answers = {MessageBoxes::Answer(answer)};

    bool dialogSeen = false;
    // Must come before the command, which waits for this dialog to be closed.
    if (dialogExpected)
        whenModal<frmOpts>([](frmOpts *dialog) { dialog->reject(); }, &dialogSeen);
    if (via == QLatin1String("F5"))
        QTest::keyClick(&w, Qt::Key_F5);
    else if (via == QLatin1String("toolbar"))
        QTest::mouseClick(rig.toolButton("tbRefresh"), Qt::LeftButton);
    else
        rig.action("mnuRefresh")->trigger();
    QCOMPARE(dialogSeen, dialogExpected);

    if (answer >= 0) {
        // The question is put once; its exact wording, buttons and icon are part of what is
        // tested.
        QCOMPARE(rig.messages.boxes.size(), 1);
        const RecordingMessageBoxes::Box &box = rig.messages.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Search"));
        QCOMPARE(box.text, QStringLiteral("Do you want to clear the list first?"));
        QCOMPARE(box.buttons, MessageBoxes::Buttons::YesNoCancel);
        QCOMPARE(box.icon, MessageBoxes::Icon::Question);
    } else {
        QVERIFY(rig.messages.boxes.isEmpty());
    }

    // "found+old" both starts with "found" and ends with "old", so the two conditions add both
    // parts, in that order.
    QStringList paths;
    if (expected.startsWith(QLatin1String("found")))
        paths += music.mp3s();
    if (expected.endsWith(QLatin1String("old")))
        paths += old;
    QCOMPARE(w.playList().paths(), paths);
    // A search moves the selection to the first entry, while a cancelled one leaves the old row 1.
    // The title then reads "1 of 5" after No and "2 of 2" after Cancel.
    const int selected = expected == QLatin1String("old") ? 1 : 0;
    QCOMPARE(w.playList().SelectedEntry(), selected);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - %1 of %2 (%3)")
                                  .arg(selected + 1).arg(paths.size()).arg(paths[selected]));
    // Only a cleared list stops playback.
    const bool cleared = answer == int(MessageBoxes::Answer::Yes);
    // After No the old file plays on, although its entry has moved from row 1 to row 4. With an
    // empty list nothing was playing in the first place.
    QCOMPARE(rig.player.fileName(), entriesBefore && !cleared ? old[1] : QString());
    QVERIFY(w.isEnabled());
    QCOMPARE(rig.pointer.depth, 0);
}

void TestMainSearch::searchDisablesTheWindowAndShowsProgress()
{
    MusicFolder music;
    Rig rig;
    rig.quellin.folders = {music.root};
    frmMain &w = rig.open();
    w.setSDir(music.root);
    QVERIFY(rig.showAndActivate());

    // The first progress text: how the window looks while the search walks.
    bool enabledDuring = true;
    QString titleDuring;
    int pointerDuring = 0;
    // The search runs inside keyClick(), so a handler on the title change is the test's way to
    // look at the window in the middle of it.
    connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString &title) {
        // Takes the first progress title alone: once titleDuring is filled, later ones are
        // ignored.
        if (!titleDuring.isEmpty() || !title.startsWith(QStringLiteral("Searching ")))
            return;
        enabledDuring = w.isEnabled();
        titleDuring = title;
        pointerDuring = rig.pointer.depth;
    });
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(!enabledDuring);
    QVERIFY2(titleDuring.startsWith(QStringLiteral("Searching ") + music.root), qPrintable(titleDuring));
    // One begin is open while the search walks; a depth of 2 would mean nested begins.
    QCOMPARE(pointerDuring, 1);
    QVERIFY(w.isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 3 (%1)").arg(music.mp3s().first()));
}

void TestMainSearch::closeDuringASearchWaitsForItsEnd()
{
    MusicFolder music;
    Rig rig;
    rig.quellin.folders = {music.root};
    // A known mode, so that the single write at closing can be checked below.
    rig.settings.setKiro(QStringLiteral("Show"), QStringLiteral("3"));
    frmMain &w = rig.open();
    w.setSDir(music.root);
    QVERIFY(rig.showAndActivate());

    // The user closes the window while the search shows its progress, once it has been
    // through folder b and goes into a.
    bool closeAsked = false;
    bool visibleAfterClose = false;
    connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString &title) {
        // The title for a comes when b has been walked. closeAsked keeps the handler to one close,
        // should the title come again.
        if (closeAsked || title != QStringLiteral("Searching ") + music.path("a"))
            return;
        closeAsked = true;
        w.close();
        // Read right after close(), still inside the search: the request is noted but the window
        // stays.
        visibleAfterClose = w.isVisible();
    });
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(closeAsked);
    QVERIFY2(visibleAfterClose, "the window must not close while the search walks");
    // The search stopped where it was and brought in what it had found.
    QCOMPARE(w.playList().paths(), QStringList{music.path("b/y.mp3")});
    // The postponed close may come from the event loop, so the check waits for it.
    QTRY_VERIFY(!w.isVisible());
    // Two closes took place, the refused one and the real one, but the mode is saved once.
    QCOMPARE(rig.settings.writes, QStringList{QStringLiteral("Kiro/Show=3")});

    // A later search does not close the window again.
    QVERIFY(rig.showAndActivate());
    // No keeps the entry already in the list, which the count at the end relies on.
    rig.messages.answers = {MessageBoxes::Answer::No};
    rig.action("mnuRefresh")->trigger();
    // Gives a close request left over from the first search time to act, if there were one.
    QTest::qWait(50);
    QVERIFY(w.isVisible());
    // Three found entries in front of the one kept make 4; b/y.mp3 is then in the list twice, as a
    // search does not drop duplicates.
    QCOMPARE(w.playList().count(), 4);
}

void TestMainSearch::closeOrEscEndsASearchFile_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("close") << true;
    QTest::newRow("Esc") << false;
}

// A search file of many searches: the user gives up during the first. That search stops
// and brings in what it found, the rest are skipped, and the window is the user's again
// at once.
void TestMainSearch::closeOrEscEndsASearchFile()
{
    QFETCH(bool, close);
    MusicFolder music;
    // Enough to make skipping visible: run to the end, the file would bring in 3000 * 3 = 9000
    // entries, where one is expected.
    const int searches = 3000;
    QByteArray content = "SearchFile=Yes\r\nSearches=" + QByteArray::number(searches) + "\r\nShow=3\r\n";
    for (int i = 1; i <= searches; ++i) {
        // Each search has a numbered pair of lines, Search1 with Filter1 and so on, counted from
        // 1, all on the same folder.
        content += "Search" + QByteArray::number(i) + '=' + music.root.toUtf8() + "\r\nFilter"
                   + QByteArray::number(i) + "=*.mp3\r\n";
    }
    QTemporaryDir lists;
    const QString file = writeFile(lists, QStringLiteral("many.kiro"), content);
    QVERIFY(!file.isEmpty());

    Rig rig;
    rig.quellin.files = {file};
    rig.quellin.folders = {music.root};
    frmMain &w = rig.open({file});
    QVERIFY(rig.showAndActivate());

    bool asked = false;
    connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString &title) {
        // The first search reaches folder a after b. Acting once is enough, since the rest of the
        // file must be given up with it.
        if (asked || title != QStringLiteral("Searching ") + music.path("a"))
            return;
        asked = true;
        if (close)
            w.close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
    });
    // Returns when the whole file has been dealt with, so the checks below need no waiting.
    w.processStartupFile();
    QVERIFY(asked);
    const QString found = music.path("b/y.mp3");
    // A single entry shows both things: the first search stopped before a, and none of the others
    // added its files.
    QCOMPARE(w.playList().paths(), QStringList{found});
    QVERIFY(w.isEnabled());
    QCOMPARE(rig.pointer.depth, 0);
    // After close the window goes away by itself; after Esc it stays and must be usable at once.
    if (close) {
        QTRY_VERIFY(!w.isVisible());
    } else {
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 1 (%1)").arg(found));
        // The next search runs as usual, to its end.
        rig.messages.answers = {MessageBoxes::Answer::No};
        rig.action("mnuRefresh")->trigger();
        // The entry kept from the stopped search and the three of a full one: 1 + 3 = 4. A stop
        // request still in force would cut this short.
        QCOMPARE(w.playList().count(), 1 + music.mp3s().size());
    }
}

// Esc goes to the walk itself: a search of many folders ends in the folder where the
// key came, with the files of the folders before it in the list.
void TestMainSearch::escStopsTheWalkKeepingWhatItFound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int folders = 300;
    // Three digits with leading zeros make name order the same as number order: f009 comes before
    // f010.
    const auto song = [&dir](int i) { return dir.filePath(QStringLiteral("f%1/s.mp3").arg(i, 3, 10, QLatin1Char('0'))); };
    for (int i = 0; i < folders; ++i) {
        QVERIFY(QDir().mkpath(QFileInfo(song(i)).path()));
        QFile file(song(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Rig rig;
    rig.quellin.folders = {dir.path()};
    frmMain &w = rig.open();
    w.setSDir(dir.path());
    QVERIFY(rig.showAndActivate());

    // The walk takes the folders from the last in name order; Esc as it enters the third.
    const QString third = QStringLiteral("Searching ") + QFileInfo(song(folders - 3)).path();
    int captions = 0;
    bool pressed = false;
    connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString &title) {
        // Counts progress titles that come after the key. The test for pressed stands before the
        // place where it is set, so the title of f297 itself is not counted.
        if (pressed)
            captions += title.startsWith(QStringLiteral("Searching "));
        if (pressed || title != third)
            return;
        pressed = true;
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(pressed);
    // The two folders walked before the key, in the walk's order; the song in f297 must not be
    // there.
    QCOMPARE(w.playList().paths(), (QStringList{song(folders - 1), song(folders - 2)}));
    QCOMPARE(captions, 0);
    QVERIFY(w.isEnabled());
    QCOMPARE(rig.pointer.depth, 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 2 (%1)").arg(song(folders - 1)));
}

void TestMainSearch::longSearchLeavesTheWindowFree_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("to its end") << "end";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close") << "close";
}

// A search too long to wait for goes on from the event loop: the key returns, the window
// stays disabled and answers its events, and Esc or closing end the search at once with
// what the window had shown.
void TestMainSearch::longSearchLeavesTheWindowFree()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Meant to outlast the time for which the window waits for a search before it gives the key
    // back.
    const int folders = 6000;
    QStringList songs;
    // Built from the highest number down, the order of the walk, so what a stopped search found
    // must be the beginning of this list.
    for (int i = folders - 1; i >= 0; --i)
        songs << dir.filePath(QStringLiteral("f%1/s.mp3").arg(i, 4, 10, QLatin1Char('0')));
    for (const QString &song : songs) {
        QVERIFY(QDir().mkpath(QFileInfo(song).path()));
        QFile file(song);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Rig rig;
    rig.quellin.folders = {dir.path()};
    frmMain &w = rig.open();
    w.setSDir(dir.path());
    QVERIFY(rig.showAndActivate());
    QStringList titles;
    // Keeps each title, so that progress arriving after the stop can be counted.
    connect(&w, &QWidget::windowTitleChanged, &w, [&](const QString &title) { titles << title; });

    QTest::keyClick(&w, Qt::Key_F5);
    // An enabled window means that the search is already over, as on a fast machine; there is then
    // nothing left to test, so it skips instead of failing.
    if (w.isEnabled())
        QSKIP("the search ended before the key was given back");
    // The key has returned but the search has not ended, so the busy pointer must still be on.
    QCOMPARE(rig.pointer.depth, 1);
    // The event loop runs: a timer fires while the search goes on.
    bool fired = false;
    QTimer::singleShot(0, &w, [&] { fired = true; });
    QTRY_VERIFY(fired);

    // The window thread takes the search's end from its event loop, so a window still
    // disabled here is one whose search the stop below reaches.
    if (how != QLatin1String("end") && w.isEnabled())
        QSKIP("the search ended before the stop");
    QElapsedTimer clock;
    clock.start();
    if (how == QLatin1String("Esc"))
        QTest::keyClick(&w, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        w.close();
    // Taken after the key or the close has been handled, so a title set by the stop itself is
    // already in the count.
    const qsizetype shownAtStop = titles.size();
    // The generous limit is for the search that runs to its end; a stopped one has to meet the 200
    // ms below.
    QTRY_VERIFY_WITH_TIMEOUT(w.isEnabled(), 20000);
    if (how != QLatin1String("end"))
        QVERIFY2(clock.elapsed() < 200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rig.pointer.depth, 0);
    const QStringList found = w.playList().paths();
    // Holds for all three ways: a stopped search may be short, but it has no gaps and no other
    // order.
    QCOMPARE(found, songs.mid(0, found.size()));
    if (how == QLatin1String("end")) {
        QCOMPARE(found, songs);
        return;
    }
    // Fewer than all songs, or the stop would have come too late to show anything.
    QVERIFY(found.size() < songs.size());
    // Every folder left shows its parent last: no progress came after the stop.
    QVERIFY(titles.size() <= shownAtStop + 1);
    if (how == QLatin1String("close"))
        QTRY_VERIFY(!w.isVisible());
}

void TestMainSearch::startupFile_data()
{
    QTest::addColumn<QByteArray>("content"); // %1 stands for the music folder
    QTest::addColumn<QStringList>("names");  // as the list shows them
    QTest::addColumn<QString>("checkedMode");
    QTest::addColumn<QString>("exts");

    // The two searches find x.mp3, then files from b, and Show=1 sorts them all by file name. The
    // quotes round the second folder are taken off, and the window keeps the filter of the last
    // search.
    QTest::newRow("search file, two searches, shown by file name")
        << QByteArray("SearchFile=Yes\r\nSearches=2\r\nSearch1=%1/a\r\nFilter1=*.mp3\r\n"
                      "Search2=\"%1/b\"\r\nFilter2=*.wav;*.mp3\r\nShow=1\r\n")
        << QStringList{"x.mp3", "y.mp3", "z.wav"} << "mnuShow1" << "*.wav;*.mp3";
    // Without a Show line the mode stays at mnuShow2, so the entry is shown as b/z.wav.
    QTest::newRow("search file without Show keeps the mode and sorts")
        << QByteArray("SearchFile=Yes\r\nSearches=1\r\nSearch1=%1\r\nFilter1=*.wav\r\n")
        << QStringList{"b/z.wav"} << "mnuShow2" << "*.wav";
    // Two searches are announced but the second has no lines. The first one's entry stays, Show=3
    // is not applied, and the filter is left as "[NOT FOUND]".
    QTest::newRow("search file stopping at a missing search")
        << QByteArray("SearchFile=Yes\r\nSearches=2\r\nSearch1=%1/a\r\nFilter1=*.mp3\r\nShow=3\r\n")
        << QStringList{"a/x.mp3"} << "mnuShow2" << "[NOT FOUND]";
    // A file without the SearchFile line is read as one path to a line. z stays before a, as in
    // the file, and the paths need not exist.
    QTest::newRow("plain list, appended unsorted")
        << QByteArray("/z/last.mp3\r\n/a/first.mp3\r\n") << QStringList{"z/last.mp3", "a/first.mp3"}
        << "mnuShow2" << "*.mp3";
    // The value must be written "Yes". With "yes" the file is neither a search file nor a list of
    // paths, so the list stays empty and the filter unchanged.
    QTest::newRow("neither: SearchFile in lower case")
        << QByteArray("SearchFile=yes\r\nSearches=1\r\nSearch1=%1\r\nFilter1=*.mp3\r\n")
        << QStringList() << "mnuShow2" << "*.mp3";
}

void TestMainSearch::startupFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QString, checkedMode);

    MusicFolder music;
    QTemporaryDir lists;
    // The name contains a space, the case that the quotes round the argument are for. Each %1 in
    // the content becomes the music folder.
    const QString file = writeFile(lists, QStringLiteral("my list.kiro"),
                                   QString::fromUtf8(content).replace(QStringLiteral("%1"), music.root).toUtf8());
    QVERIFY(!file.isEmpty());

    Rig rig;
    rig.quellin.files = {file};
    // The searches name the subfolders directly, so these must count as existing as well as the
    // root.
    rig.quellin.folders = {music.root, music.path("a"), music.path("b")};
    frmMain &w = rig.open({QLatin1Char('"') + file + QLatin1Char('"')});
    // True only if the quotes were taken off, as quellin knows the path without them.
    QVERIFY(w.startupFileExists());
    QVERIFY(rig.showAndActivate());
    w.processStartupFile();

    QCOMPARE(rig.shownNames(), names);
    // Checks the unchecked items too, so a mode applied by mistake shows up.
    for (const char *item : {"mnuShow1", "mnuShow2", "mnuShow3"})
        QCOMPARE(rig.action(item)->isChecked(), checkedMode == QLatin1String(item));
    QTEST(w.Exts(), "exts");
    if (names.isEmpty()) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    } else {
        QCOMPARE(w.playList().SelectedEntry(), 0);
        // Path(0) is compared after sorting, so the title must name the entry that has ended up
        // first.
        QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of %1 (%2)")
                                      .arg(names.size()).arg(w.playList().Path(0)));
        QCOMPARE(rig.viewSelectedRow(), 0);
    }
    // Start-up never asks and never complains.
    QVERIFY(rig.messages.boxes.isEmpty());
    QCOMPARE(rig.pointer.depth, 0);
    QVERIFY(w.isEnabled());
}

void TestMainSearch::searchMessagesAreTheWindowsBoxes()
{
    // Root may read a folder whatever its permissions, so the error this test needs would not
    // occur.
    if (::geteuid() == 0)
        QSKIP("every folder is readable for root");
    MusicFolder music;
    const QString locked = music.path("b");
    // With write permission alone, b can be neither listed nor entered, which makes the walk
    // report it.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    Rig rig;
    rig.quellin.folders = {music.root};
    frmMain &w = rig.open();
    w.setSDir(music.root);
    rig.action("mnuRefresh")->trigger();
    // Given back right after the search and before the checks, because a failing check leaves the
    // function at once and the temporary folder could then not be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // One unreadable folder gives one message, which goes through the window's own boxes and can
    // therefore be recorded here.
    QCOMPARE(rig.messages.boxes.size(), 1);
    QCOMPARE(rig.messages.boxes.first().title, QStringLiteral("Trawlex"));
    QVERIFY2(rig.messages.boxes.first().text.contains(locked), qPrintable(rig.messages.boxes.first().text));
    QCOMPARE(rig.messages.boxes.first().buttons, MessageBoxes::Buttons::Ok);
    // The rest of the folder is still searched.
    QCOMPARE(w.playList().paths(), (QStringList{music.path("a/x.mp3"), music.path("top.MP3")}));
}

// Supplies main() with a QApplication, which the widgets need; the .moc include below belongs to
// the class declared in this .cpp.
QTEST_MAIN(TestMainSearch)
#include "tst_mainsearch.moc"
