// The Media menu through the main window (Add file, Add many files, Remove, Replace,
// Save list, Load list, Clear list) and files and folders dropped on the list.

#include "windows/mainwindow/mainwindowrig.h"
#include "windows/search/frmaddmany.h"
#include "logic/search/searchtypes.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace kiro;
using namespace kiro::test;

namespace {

// These paths are never created on disk, so they serve as entry names only. They sort as a, b, c,
// and the expected lists rely on it: adding kA to {kB, kC} must give {kA, kB, kC}.
const QString kA = QStringLiteral("/music/a.mp3");
const QString kB = QStringLiteral("/music/b.mp3");
const QString kC = QStringLiteral("/music/c.mp3");

// Builds the expected window title from a zero-based row, which the title shows counted from one:
// title(1, {kA, kB, kC}) gives "Tonvella - 2 of 3 (/music/b.mp3)". Unless paths is empty, selected
// must be a valid index into it.
QString title(int selected, const QStringList &paths)
{
    // Returning here keeps selected from being used as an index, so a row for an emptied list can
    // pass -1.
    if (paths.isEmpty())
        return QStringLiteral("Tonvella - 0 files");
    // The path goes in last, so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    return QStringLiteral("Tonvella - %1 of %2 (%3)").arg(selected + 1).arg(paths.size()).arg(paths[selected]);
}

// Leaves an empty file at path, making its parent folders first because opening for writing does
// not create them. An existing file would be truncated.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

// Each test builds its own Rig, so no list, player or dialog state carries over. The usual order
// is to open the window, fill the list, queue the answers for the dialogs, then send the shortcut
// and compare what the window, list and player report.
class TestMainListFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editCommands_data();
    void editCommands();
    void saveList_data();
    void saveList();
    void loadList_data();
    void loadList();
    void loadListClearsFirstInFullView();
    void addMany();
    void drops_data();
    void drops();
};

// Every row starts from {kB, kC} with kB selected and playing; the columns after the key describe
// what the command must leave behind.
void TestMainListFiles::editCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("chosen");      // empty: the command shows no file dialog
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("stops");

    // kA sorts ahead of the playing kB, so the selection has to move from 0 to 1 to stay on the
    // same file, and playback goes on.
    QTest::newRow("Add file") << QKeySequence(Qt::CTRL | Qt::Key_A) << kA << "Add File"
                              << QStringList{kA, kB, kC} << 1 << false;
    // The playing kB gives way to kA in row 0, so playback must stop.
    QTest::newRow("Replace file") << QKeySequence(Qt::CTRL | Qt::Key_R) << kA << "Replace File"
                                  << QStringList{kA, kC} << 0 << true;
    QTest::newRow("Remove file") << QKeySequence(Qt::Key_Delete) << "" << "" << QStringList{kC} << 0 << true;
    // With no entries left the title ignores the selection, so -1 only fills the column.
    QTest::newRow("Clear list") << QKeySequence(Qt::CTRL | Qt::Key_C) << "" << "" << QStringList{} << -1 << true;
}

void TestMainListFiles::editCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, chosen);
    QFETCH(QString, dialogTitle);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    QFETCH(bool, stops);

    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({kB, kC});
    QVERIFY(rig.showAndActivate());
    rig.clickRow(0);
    rig.action("mnuPlay")->trigger();
    // Confirms that something plays before the command; otherwise the check for stopped playback
    // could pass without proving anything.
    QCOMPARE(rig.player.fileName(), kB);
    // The answer has to be queued before the key is sent, as the dialog is asked for while the key
    // is handled.
    if (!chosen.isEmpty())
        rig.fileDialog.answers = {FakeFileDialog::choose(chosen)};

    QTest::keySequence(&w, key);

    QCOMPARE(rig.fileDialog.shown.size(), chosen.isEmpty() ? 0 : 1);
    if (!chosen.isEmpty())
        QCOMPARE(rig.fileDialog.shown.first().title, dialogTitle);
    // The rows on screen and the list behind them are checked separately, so one falling out of
    // step with the other shows up.
    QCOMPARE(rig.shownNames().size(), after.size());
    QCOMPARE(w.playList().paths(), after);
    QCOMPARE(w.windowTitle(), title(selected, after));
    QCOMPARE(rig.player.fileName(), stops ? QString() : kB);
    QCOMPARE(rig.action("mnuClear")->isEnabled(), !after.isEmpty());
}

void TestMainListFiles::saveList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("content");   // empty: a duration list, not compared
    // Every path ends in CR LF, the last one too. The file is read back without text translation,
    // so these bytes must match exactly.
    QTest::newRow("plain list") << 1 << QByteArray("/music/b.mp3\r\n/music/c.mp3\r\n");
    QTest::newRow("duration list") << 3 << QByteArray();
}

void TestMainListFiles::saveList()
{
    QFETCH(int, type);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.out"));
    Rig rig;
    // Only the duration list should ask for these lengths; the plain list must be written without
    // probing a file.
    rig.probe.setDuration(kB, 61.0);
    rig.probe.setDuration(kC, 2.5);
    frmMain &w = rig.open();
    rig.addEntries({kB, kC});
    QVERIFY(rig.showAndActivate());
    rig.fileDialog.answers = {FakeFileDialog::choose(target, type)};

    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_W));

    QCOMPARE(rig.fileDialog.shown.size(), 1);
    QCOMPARE(rig.fileDialog.shown.first().title, QStringLiteral("Save List"));
    QVERIFY(rig.messages.boxes.isEmpty());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    if (content.isEmpty()) {
        // One probe for each of the two entries, and a single finish of the progress display for
        // the whole save.
        QCOMPARE(rig.probe.probed().size(), 2);
        QCOMPARE(rig.saveProgress.finishes, 1);
        QVERIFY(written.contains("/music/b.mp3") && written.contains("/music/c.mp3"));
    } else {
        QCOMPARE(written, content);
        QVERIFY(rig.probe.probed().isEmpty());
    }
    // Both kinds of list must leave the pointer depth back at zero once the save is over.
    QCOMPARE(rig.pointer.depth, 0);
}

void TestMainListFiles::loadList_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a plain list") << true;
    QTest::newRow("a file not found") << false;
}

void TestMainListFiles::loadList()
{
    QFETCH(bool, exists);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("saved.lst"));
    if (exists) {
        // The inner scope closes the file, and so flushes it, before the window reads it.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("/music/c.mp3\r\n/music/a.mp3\r\n");
    }
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    rig.fileDialog.answers = {FakeFileDialog::choose(source)};

    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_L));

    QCOMPARE(rig.fileDialog.shown.size(), 1);
    QCOMPARE(rig.fileDialog.shown.first().title, QStringLiteral("Load List"));
    if (exists) {
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(rig.shownNames().size(), 2);
        const QStringList paths = w.playList().paths();
        // Comparing as sets leaves the order of the loaded entries open. The row count checked
        // above catches a duplicate, which a set would hide.
        QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()), (QSet<QString>{kA, kC}));
        QVERIFY(rig.action("mnuClear")->isEnabled());
    } else {
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes.first().title, QStringLiteral("Load List Error"));
        QCOMPARE(rig.messages.boxes.first().text, QStringLiteral("Could not find file '%1'.").arg(source));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    }
}

// Yes to "clear the list first?": the list is cleared, playback stopped and the menus
// brought into line before the list file is read, so a box about that file shows over
// an empty list that already says so.
void TestMainListFiles::loadListClearsFirstInFullView()
{
    QTemporaryDir dir;
    // Never created, so loading it must fail after the list has been cleared.
    const QString missing = dir.filePath(QStringLiteral("gone.lst"));
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({kB, kC});
    QVERIFY(rig.showAndActivate());
    rig.clickRow(0);
    rig.action("mnuPlay")->trigger();
    rig.fileDialog.answers = {FakeFileDialog::choose(missing)};
    rig.messages.answers = {MessageBoxes::Answer::Yes};
    QStringList titles;
    QList<bool> clearEnabled;
    // Takes the title and the state of the Clear command at the moment a box shows; after the key
    // press returns, only the final state could be seen.
    rig.messages.onShow = [&] {
        titles.append(w.windowTitle());
        clearEnabled.append(rig.action("mnuClear")->isEnabled());
    };

    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_L));

    // A failed comparison returns from the test, so this also guards the access to the second box
    // below.
    QCOMPARE(rig.messages.boxes.size(), 2);
    QCOMPARE(rig.messages.boxes.at(1).title, QStringLiteral("Load List Error"));
    // The question still appears over the full list, "Tonvella - 1 of 2 (/music/b.mp3)"; the error
    // box that follows must see the empty one.
    QCOMPARE(titles.at(0), title(0, {kB, kC}));
    QCOMPARE(titles.at(1), QStringLiteral("Tonvella - 0 files"));
    QCOMPARE(clearEnabled, (QList<bool>{true, false}));
    QCOMPARE(rig.player.fileName(), QString());
}

void TestMainListFiles::addMany()
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("one.mp3")));
    touch(dir.filePath(QStringLiteral("two.mp3")));
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({kB});
    QVERIFY(rig.showAndActivate());

    bool seen = false;
    // Set up before the shortcut, because the key press does not return while the modal dialog is
    // open. The seen flag proves that the dialog came up and this code ran.
    whenModal<frmAddMany>([&](frmAddMany *dialog) {
        dialog->setFolder(dir.path());
        auto *files = dialog->findChild<QListWidget *>(QStringLiteral("fle"));
        for (int row = 0; row < files->count(); ++row)
            files->item(row)->setSelected(true);
        dialog->cmdOK_Click();
    }, &seen);
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_M));
    QVERIFY(seen);

    const QStringList expected{kB, dir.filePath(QStringLiteral("one.mp3")),
                               dir.filePath(QStringLiteral("two.mp3"))};
    // Both sides are sorted, since where the temporary folder's path falls relative to /music
    // depends on the machine.
    QStringList paths = w.playList().paths();
    paths.sort();
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(paths, sorted);
    QCOMPARE(rig.shownNames().size(), 3);
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Tonvella - ")));
    QVERIFY(w.windowTitle().contains(QStringLiteral(" of 3 (")));
}

void TestMainListFiles::drops_data()
{
    QTest::addColumn<QStringList>("files");     // names in the music folder, dropped one each
    QTest::addColumn<bool>("folder");           // the music folder dropped as well
    QTest::addColumn<bool>("remote");           // only a web address dropped
    QTest::addColumn<QStringList>("added");     // names in the music folder now in the list

    // Covers subfolders and an upper-case extension. notes.txt is in the folder too but is left
    // out, as a folder search picks up media types only.
    const QStringList found{"b/y.mp3", "b/z.wav", "a/x.mp3", "top.MP3", "c/w.wma"};
    QTest::newRow("files") << QStringList{"top.MP3", "a/x.mp3"} << false << false
                           << QStringList{"top.MP3", "a/x.mp3"};
    QTest::newRow("a folder searched for every type") << QStringList{} << true << false << found;
    // A file dropped by itself is added whatever its extension, so notes.txt joins the search
    // results here.
    QTest::newRow("a file and a folder") << QStringList{"notes.txt"} << true << false
                                         << found + QStringList{"notes.txt"};
    QTest::newRow("a web address is refused") << QStringList{} << false << true << QStringList{};
}

void TestMainListFiles::drops()
{
    QFETCH(QStringList, files);
    QFETCH(bool, folder);
    QFETCH(bool, remote);
    QFETCH(QStringList, added);

    QTemporaryDir music;
    for (const char *name : {"a/x.mp3", "b/y.mp3", "b/z.wav", "c/w.wma", "top.MP3", "notes.txt"})
        touch(music.filePath(QLatin1String(name)));
    Rig rig;
    rig.quellin.folders = {music.path()};
    frmMain &w = rig.open();
    rig.addEntries({kB, kC});
    QVERIFY(rig.showAndActivate());
    rig.clickRow(1);
    rig.action("mnuPlay")->trigger();

    QList<QUrl> urls;
    for (const QString &name : files)
        urls.append(QUrl::fromLocalFile(music.filePath(name)));
    // The folder is dropped with a trailing slash, while the search folder compared further down
    // must come out without one.
    if (folder)
        urls.append(QUrl::fromLocalFile(music.path() + QLatin1Char('/')));
    if (remote)
        urls.append(QUrl(QStringLiteral("https://example.org/song.mp3")));

    // The drop must be taken in every row but the one with the web address.
    QCOMPARE(dropOn(rig.list(), urls), !remote);

    QStringList expected{kB, kC};
    for (const QString &name : added)
        expected.append(music.filePath(name));
    expected.sort();
    // Waits for the row count with the event loop running, since entries may arrive after the drop
    // has returned. The paths are read only after that.
    QTRY_COMPARE(rig.shownNames().size(), expected.size());
    QStringList paths = w.playList().paths();
    paths.sort();
    QCOMPARE(paths, expected);
    // No question, and playback goes on.
    QVERIFY(rig.messages.boxes.isEmpty());
    // kC was playing from row 1 and must still be playing, even where new entries have moved it
    // down.
    QCOMPARE(rig.player.fileName(), kC);
    QVERIFY(w.isEnabled());
    if (folder) {
        // The search's results come first, ahead of the entries already there.
        QVERIFY(w.playList().paths().first().startsWith(music.path()));
        QCOMPARE(w.SDir(), music.path());
        QCOMPARE(w.Exts(), allSearchPatterns());
        // After a folder search the first entry is the selected one, no longer the clicked kC.
        QCOMPARE(w.windowTitle(), title(0, w.playList().paths()));
    }
}

// Supplies a main function that creates the application object and runs the tests. The moc file is
// included below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestMainListFiles)
#include "tst_mainlistfiles.moc"
