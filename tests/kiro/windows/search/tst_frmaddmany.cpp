/*
 * Drives the dialog that adds many files at once against a temporary folder tree, with fakes for
 * message boxes, the folder chooser and the drive list. For each test init() builds a new tree and
 * empties the shared playlist, and the dialog itself is created at the first call of dialog() or
 * child(). The tests then work the dialog's widgets or call its handlers, and read the result from
 * the playlist, the count of sorts and what the fakes recorded. Two tests at the end need no
 * dialog: one checks how paths are joined, the other reads the real drive list of the machine.
 */
#include "fakes/fakedrivelist.h"
#include "fakes/fakefolderchooser.h"
#include "outside/desktop/realdrivelist.h"
#include "fakes/recordingmessageboxes.h"
#include "logic/playlist/playlist.h"
#include "windows/search/frmaddmany.h"

#include "common/joinpath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kiro;
using namespace kiro::test;

namespace {

// Opening for writing creates an empty file, which is enough here because the dialog tests look at
// names. It fails if the folder does not exist yet, so folders have to be made first.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the contents.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

} // namespace

// A folder tree standing for a drive, the dialog's outside world, and the dialog.
class TestFrmAddMany : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Connected once for the whole run, because m_list is emptied between tests and never
        // replaced. Connecting in init() would add one more connection per test, and a single sort
        // would then be counted several times.
        QObject::connect(&m_list, &QAbstractItemModel::layoutChanged, [this] { ++m_sorts; });
    }
    void init();
    void cleanup();
    void opensAtTheStartFolderWithTypeZero();
    void typeList();
    void threeOfFiveAddedInNameOrderThenSorted();
    void hiddenFilesAreListedAndAdded();
    void allFilesListsEveryFile();
    void cancelAddsNothing();
    void okWithNoFilesListedDoesNothing();
    void okWithNothingSelectedStillSortsAndCloses();
    void folderListShowsAboveAndBelow();
    void enterInTheFolderListOpensTheFolderOnly();
    void driveChange();
    void unreadableDriveRetryThenCancel();
    void filesAtADriveRoot();
    void network();
    void joinPath_data();
    void joinPath();
    void mountedDrivesListTheRoot();

private:
    // Returns the dialog of the running test and creates it if there is none yet.
    frmAddMany &dialog();
    // Finds a widget by its object name. It goes through dialog(), so the first lookup in a test
    // also creates the dialog. The result is null if no child has that name and type.
    template<typename T> T *child(const char *name) { return dialog().findChild<T *>(QLatin1String(name)); }

    // Replacing or destroying it removes the folder tree from the disk.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_music;
    PlayList m_list;
    // The sorts the list reported: OK always ends with one, and the main window brings
    // its menus into line on it.
    int m_sorts = 0;
    RecordingMessageBoxes m_boxes;
    FakeFolderChooser m_chooser;
    FakeDriveList m_drives;
    // Declared last and so destroyed first, before the list and the fakes it was given.
    std::unique_ptr<frmAddMany> m_dialog;
};

// Runs before each test. The tree is made before any dialog exists, since the dialog starts in
// m_music and lists what is there.
void TestFrmAddMany::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QDir root(m_root->path());
    QVERIFY(root.mkpath(QStringLiteral("music/sub b")));
    // Made after "sub b" on purpose of order: the folder list must show "sub a" first.
    QVERIFY(root.mkpath(QStringLiteral("music/sub a")));
    m_music = root.filePath(QStringLiteral("music"));
    // Six of the eight names are media files; notes.txt and README are listed only under "All
    // files". The mix of capital and small letters tells an order that ignores case (a, B, C, d)
    // from a plain one (B, C, a, d).
    for (const char *name : {"d.mp3", "B.wav", "a.mid", "e.aiff", "C.mp3", ".hidden.mp3", "notes.txt", "README"})
        QVERIFY(touch(QDir(m_music).filePath(QLatin1String(name))));
    QVERIFY(touch(root.filePath(QStringLiteral("top.wav"))));
    m_list.clear();
    m_list.setShowMode(ShowFileName);
    m_sorts = 0;
    // Assigning new fakes drops the recorded calls and any answers a former test left unused.
    m_boxes = RecordingMessageBoxes();
    m_chooser = FakeFolderChooser();
    m_dialog.reset();
}

void TestFrmAddMany::cleanup()
{
    // The dialog has to go before the next init() deletes its folder tree and empties the playlist
    // it works on.
    m_dialog.reset();
}

frmAddMany &TestFrmAddMany::dialog()
{
    // Creation waits for the first use, so a test can still fill the playlist or set answers
    // beforehand. Later calls return the same dialog.
    if (!m_dialog) {
        const QString rootPath = m_root->path();
        // Tests choose drives by their place in this list: 0 is the system's root, 1 the temporary
        // tree, and 2 a folder that does not exist and so acts as a drive without a medium.
        m_drives.list = {{QStringLiteral("/"), QStringLiteral("/")},
                         {rootPath + QStringLiteral(" [Music disk]"), rootPath},
                         {QStringLiteral("/media/nothing [Empty drive]"),
                          rootPath + QStringLiteral("/no-medium")}};
        frmAddMany::Context context{m_list,
                                    m_boxes,
                                    m_chooser,
                                    m_drives,
                                    m_music};
        m_dialog = std::make_unique<frmAddMany>(context);
    }
    return *m_dialog;
}

void TestFrmAddMany::opensAtTheStartFolderWithTypeZero()
{
    QCOMPARE(dialog().windowTitle(), QStringLiteral("Add Many Files"));
    QVERIFY(!(dialog().windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog().windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(child<QLabel>("lblPath")->text(), m_music);
    QCOMPARE(dialog().currentFolder(), m_music);
    QCOMPARE(child<QComboBox>("cmbType")->currentIndex(), 0);
    // The start folder lies below both "/" and the temporary tree. Drive 1 is expected, the one
    // whose root is the closer match.
    QCOMPARE(child<QComboBox>("drv")->currentIndex(), 1);
    QVERIFY(child<QPushButton>("cmdOK")->isDefault());
    QCOMPARE(child<QPushButton>("cmdPath")->text(), QStringLiteral("N&etwork..."));
    // Type 0: every media type, in name order whatever the case, hidden files included.
    QCOMPARE(texts(child<QListWidget>("fle")),
             QStringList({QStringLiteral(".hidden.mp3"), QStringLiteral("a.mid"), QStringLiteral("B.wav"),
                          QStringLiteral("C.mp3"), QStringLiteral("d.mp3"), QStringLiteral("e.aiff")}));
}

void TestFrmAddMany::typeList()
{
    const QList<frmAddMany::FileType> &types = frmAddMany::fileTypes();
    QCOMPARE(types.size(), 18);
    // Some patterns occur twice, such as *.aiff and *.mid. A file that matches twice must still be
    // listed once, which the start test shows with e.aiff and a.mid.
    QCOMPARE(types.at(0).patterns,
             QStringLiteral("*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mid;"
                            "*.rmi;*.mp2;*.mp3;*.m3u;*.ra;*.ram;*.ra;*.ram;*.rm;*.rmm;*.rm;*.rmm;*.asf;*.wm;*.wma;"
                            "*.wmv;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.mp4;*.m4b;*.wv;*.mka;*.webm"));
    QCOMPARE(types.at(0).text, QStringLiteral("All Media Types (") + types.at(0).patterns + QLatin1Char(')'));
    QCOMPARE(types.at(2).text, QStringLiteral("Soundclip (*.snd;*.au;*.aif;*.aifc;*.aiff)"));
    QCOMPARE(types.at(2).patterns, QStringLiteral("*.snd;*.au;*.aif;*.aifc;*.aiff"));
    QCOMPARE(types.at(8).text, QStringLiteral("RealAudio (*.rm;*.rmm)"));
    QCOMPARE(types.at(11).text, QStringLiteral("Ogg Vorbis (*.ogg;*.oga)"));
    QCOMPARE(types.at(11).patterns, QStringLiteral("*.ogg;*.oga"));
    QCOMPARE(types.at(17).text, QStringLiteral("All files (*.*)"));
    QCOMPARE(types.at(17).patterns, QStringLiteral("*.*"));

    auto *cmbType = child<QComboBox>("cmbType");
    QCOMPARE(cmbType->count(), 18);
    QVERIFY(!cmbType->isEditable());
    // The combo box must follow the order of fileTypes(), because an index chosen there is used as
    // the number of the type.
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(cmbType->itemText(i), types.at(i).text);
    dialog().cmbType_Click(5);
    QCOMPARE(texts(child<QListWidget>("fle")),
             QStringList({QStringLiteral(".hidden.mp3"), QStringLiteral("C.mp3"), QStringLiteral("d.mp3")}));
}

void TestFrmAddMany::threeOfFiveAddedInNameOrderThenSorted()
{
    m_list.appendPaths({QStringLiteral("/x/b0.wav")});
    auto *fle = child<QListWidget>("fle");
    // Going to another type and back checks that the file list is filled anew each time: six files
    // again, not six added to the earlier ones.
    dialog().cmbType_Click(2);
    dialog().cmbType_Click(0);
    QCOMPARE(fle->count(), 6);
    // Created after the first entry was appended, so it counts only what OK inserts. The three
    // files must arrive in one insertion rather than three.
    QSignalSpy inserted(&m_list, &QAbstractItemModel::rowsInserted);
    // Selected in an order that is neither that of the list nor its reverse, so the result cannot
    // depend on the order of the clicks.
    for (const QString &name : {QStringLiteral("e.aiff"), QStringLiteral("a.mid"), QStringLiteral("C.mp3")})
        fle->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);

    QCOMPARE(dialog().result(), int(QDialog::Accepted));
    QCOMPARE(m_sorts, 1);
    QCOMPARE(inserted.size(), 1);
    // The sort goes by file name and not by folder, which puts b0.wav from /x between a.mid and
    // C.mp3.
    QCOMPARE(m_list.paths(), QStringList({m_music + QStringLiteral("/a.mid"), QStringLiteral("/x/b0.wav"),
                                          m_music + QStringLiteral("/C.mp3"), m_music + QStringLiteral("/e.aiff")}));
    // The entry selected before stays selected.
    QCOMPARE(m_list.Path(m_list.SelectedEntry()), QStringLiteral("/x/b0.wav"));
}

void TestFrmAddMany::hiddenFilesAreListedAndAdded()
{
    auto *fle = child<QListWidget>("fle");
    fle->findItems(QStringLiteral(".hidden.mp3"), Qt::MatchExactly).first()->setSelected(true);
    dialog().cmdOK_Click();
    QCOMPARE(m_list.paths(), QStringList{m_music + QStringLiteral("/.hidden.mp3")});
    // The playlist was empty before, so the added entry becomes the selected one.
    QCOMPARE(m_list.SelectedEntry(), 0);
}

void TestFrmAddMany::allFilesListsEveryFile()
{
    auto *cmbType = child<QComboBox>("cmbType");
    cmbType->setCurrentIndex(17);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The test therefore sends it by hand, as the drive tests do too.
    Q_EMIT cmbType->activated(17);
    auto *fle = child<QListWidget>("fle");
    // All eight files, README among them: *.* must also take names without a dot, which a literal
    // reading of the pattern would leave out.
    QCOMPARE(fle->count(), 8);
    QVERIFY(!fle->findItems(QStringLiteral("README"), Qt::MatchExactly).isEmpty());
    fle->findItems(QStringLiteral("README"), Qt::MatchExactly).first()->setSelected(true);
    fle->findItems(QStringLiteral("notes.txt"), Qt::MatchExactly).first()->setSelected(true);
    dialog().cmdOK_Click();
    QCOMPARE(m_list.paths(), QStringList({m_music + QStringLiteral("/notes.txt"), m_music + QStringLiteral("/README")}));
}

void TestFrmAddMany::cancelAddsNothing()
{
    auto *fle = child<QListWidget>("fle");
    // With all files selected, an empty playlist afterwards shows that Cancel ignores the
    // selection.
    fle->selectAll();
    QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(dialog().result(), int(QDialog::Rejected));
    QVERIFY(m_list.isEmpty());
    QCOMPARE(m_sorts, 0);
}

void TestFrmAddMany::okWithNoFilesListedDoesNothing()
{
    dialog().setFolder(m_music + QStringLiteral("/sub a"));
    QCOMPARE(child<QListWidget>("fle")->count(), 0);
    // open() shows the dialog and returns at once, where exec() would block the test. It has to be
    // visible first, or the check that OK leaves it open would prove nothing.
    dialog().open();
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(dialog().isVisible());
    QCOMPARE(m_sorts, 0);
    dialog().cmdCancel_Click();
    QVERIFY(!dialog().isVisible());
}

void TestFrmAddMany::okWithNothingSelectedStillSortsAndCloses()
{
    // Appended in the wrong order, so the sort can be seen in the paths although no file is added.
    m_list.appendPaths({QStringLiteral("/x/b.mp3"), QStringLiteral("/x/a.mp3")});
    dialog().open();
    dialog().cmdOK_Click();
    QVERIFY(!dialog().isVisible());
    QCOMPARE(dialog().result(), int(QDialog::Accepted));
    QCOMPARE(m_list.paths(), QStringList({QStringLiteral("/x/a.mp3"), QStringLiteral("/x/b.mp3")}));
    QCOMPARE(m_sorts, 1);
}

void TestFrmAddMany::folderListShowsAboveAndBelow()
{
    auto *fol = child<QListWidget>("fol");
    QStringList folders;
    // The full path of each folder is read from the item's user data.
    for (int i = 0; i < fol->count(); ++i)
        folders.append(fol->item(i)->data(Qt::UserRole).toString());
    const int at = int(folders.indexOf(m_music));
    QVERIFY(at > 0);
    QCOMPARE(folders.first(), QStringLiteral("/"));
    QCOMPARE(folders.at(at - 1), m_root->path());
    // What follows the current folder is its subfolders alone, sorted by name; the files in it do
    // not appear.
    QCOMPARE(folders.mid(at + 1),
             QStringList({m_music + QStringLiteral("/sub a"), m_music + QStringLiteral("/sub b")}));
    QCOMPARE(fol->currentRow(), at);

    // Opening a folder below, then one above.
    Q_EMIT fol->itemActivated(fol->item(at + 2));
    QCOMPARE(child<QLabel>("lblPath")->text(), m_music + QStringLiteral("/sub b"));
    QCOMPARE(child<QListWidget>("fle")->count(), 0);
    // The list was rebuilt for "sub b", but the folders above it keep their rows: music is still
    // at row at, and its parent, the temporary tree, at row at - 1.
    Q_EMIT fol->itemActivated(fol->item(at - 1));
    QCOMPARE(dialog().currentFolder(), m_root->path());
    QCOMPARE(texts(child<QListWidget>("fle")), QStringList{QStringLiteral("top.wav")});
}

void TestFrmAddMany::enterInTheFolderListOpensTheFolderOnly()
{
    auto *fol = child<QListWidget>("fol");
    dialog().open();
    fol->setFocus();
    // The last row is "sub b", the second of the two subfolders.
    fol->setCurrentRow(fol->count() - 1);
    QTest::keyClick(fol, Qt::Key_Return);
    QCOMPARE(dialog().currentFolder(), m_music + QStringLiteral("/sub b"));
    QVERIFY(dialog().isVisible());
    // OK is the default button, and Enter would normally press it in a dialog. No sort and a
    // dialog still open show that the key stopped at the folder list.
    QCOMPARE(m_sorts, 0);
    dialog().cmdCancel_Click();
}

void TestFrmAddMany::driveChange()
{
    auto *drv = child<QComboBox>("drv");
    drv->setCurrentIndex(0);
    Q_EMIT drv->activated(0);
    QCOMPARE(dialog().currentFolder(), QStringLiteral("/"));
    QCOMPARE(child<QLabel>("lblPath")->text(), QStringLiteral("/"));
    // The drive box must stay on the chosen drive after the folder has changed.
    QCOMPARE(drv->currentIndex(), 0);
    drv->setCurrentIndex(1);
    Q_EMIT drv->activated(1);
    QCOMPARE(dialog().currentFolder(), m_root->path());
    QVERIFY(m_boxes.boxes.isEmpty());
}

void TestFrmAddMany::unreadableDriveRetryThenCancel()
{
    auto *drv = child<QComboBox>("drv");
    // One answer for each box: Retry reads the drive again, which fails and brings up the second
    // box, and Cancel ends it.
    m_boxes.answers = {MessageBoxes::Answer::Retry, MessageBoxes::Answer::Cancel};
    drv->setCurrentIndex(2);
    Q_EMIT drv->activated(2);
    QCOMPARE(m_boxes.boxes.size(), 2);
    const RecordingMessageBoxes::Box box = m_boxes.boxes.at(1);
    QCOMPARE(box.title, QStringLiteral("Open"));
    QCOMPARE(box.text, QStringLiteral("Cannot read drive /media/nothing [Empty drive]\r\nMake sure that the drive "
                                      "door is closed and that the disk is formatted and free of errors."));
    QCOMPARE(box.buttons, MessageBoxes::Buttons::RetryCancel);
    QCOMPARE(box.icon, MessageBoxes::Icon::Exclamation);
    // After Cancel the drive box goes back from 2 to the drive in use, and the folder is
    // unchanged.
    QCOMPARE(drv->currentIndex(), 1);
    QCOMPARE(dialog().currentFolder(), m_music);

    // A medium inserted before Retry: the drive opens.
    m_boxes.answers = {MessageBoxes::Answer::Retry};
    m_boxes.boxes.clear();
    // The folder now exists before the drive is chosen, so the first read works. No box comes up
    // and the waiting Retry is not used.
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("no-medium")));
    drv->setCurrentIndex(2);
    Q_EMIT drv->activated(2);
    QVERIFY(m_boxes.boxes.isEmpty());
    QCOMPARE(dialog().currentFolder(), m_root->path() + QStringLiteral("/no-medium"));
}

void TestFrmAddMany::filesAtADriveRoot()
{
    // The disk's root folder holds top.wav.
    auto *drv = child<QComboBox>("drv");
    drv->setCurrentIndex(1);
    Q_EMIT drv->activated(1);
    // Selects just top.wav, as subfolders are not in the file list.
    child<QListWidget>("fle")->selectAll();
    dialog().cmdOK_Click();
    QCOMPARE(m_list.paths(), QStringList{m_root->path() + QStringLiteral("/top.wav")});

    // The system's root takes no second separator.
    dialog().setFolder(QStringLiteral("/"));
    QCOMPARE(child<QLabel>("lblPath")->text(), QStringLiteral("/"));
    auto *fle = child<QListWidget>("fle");
    dialog().cmbType_Click(10);
    // What lies in the system's root differs between machines. Without a file of the chosen type
    // there is nothing to add, and the test ends here.
    if (fle->count() == 0)
        return;
    fle->item(0)->setSelected(true);
    const QString name = fle->item(0)->text();
    dialog().cmdOK_Click();
    // Looks for the path among the others, because top.wav from the first half is still in the
    // playlist. Joining with a second separator would give "//name" and fail.
    QVERIFY(m_list.paths().contains(QStringLiteral("/") + name));
}

void TestFrmAddMany::network()
{
    auto *drv = child<QComboBox>("drv");
    // An empty answer stands for a chooser that was cancelled, so the folder must stay as it was.
    m_chooser.answer = QString();
    QTest::mouseClick(child<QPushButton>("cmdPath"), Qt::LeftButton);
    QCOMPARE(m_chooser.calls.size(), 1);
    QCOMPARE(m_chooser.calls.at(0).prompt, QStringLiteral("&Choose a network path:"));
    QCOMPARE(m_chooser.calls.at(0).root, 18);
    QCOMPARE(m_chooser.calls.at(0).owner.data(), &dialog());
    QCOMPARE(dialog().currentFolder(), m_music);

    const QString share = m_music + QStringLiteral("/sub a");
    // "sub a" is empty until now; the new file lets the test see that the file list was read from
    // the chosen folder.
    QVERIFY(touch(share + QStringLiteral("/x.mp3")));
    m_chooser.answer = share;
    // Moves the box without activated(), so no drive is opened. The index must still be 0
    // afterwards, although the chosen folder lies below drive 1: a network path leaves the drive
    // box alone.
    drv->setCurrentIndex(0);
    dialog().cmdPath_Click();
    QCOMPARE(dialog().currentFolder(), share);
    QCOMPARE(texts(child<QListWidget>("fle")), QStringList{QStringLiteral("x.mp3")});
    QCOMPARE(drv->currentIndex(), 0);
}

void TestFrmAddMany::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    // The root already ends in a separator, so none is added.
    QTest::newRow("root") << "/" << "/a.mp3";
    QTest::newRow("folder") << "/music" << "/music/a.mp3";
    // The two leading slashes of a share must survive; merging them would turn it into a local
    // path.
    QTest::newRow("network share") << "//server/share" << "//server/share/a.mp3";
}

void TestFrmAddMany::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(tonvella::joinPath(folder, QStringLiteral("a.mp3")), path);
}

void TestFrmAddMany::mountedDrivesListTheRoot()
{
    // Uses the real list, so the checks are limited to what holds on any machine with a root file
    // system: "/" is there, and the kernel's own trees under /proc and /sys are not offered as
    // drives.
    const QList<frmAddMany::Drive> drives = RealDriveList().drives();
    QVERIFY(!drives.isEmpty());
    bool root = false;
    for (const frmAddMany::Drive &drive : drives) {
        QVERIFY(!drive.rootPath.startsWith(QStringLiteral("/proc")));
        QVERIFY(!drive.rootPath.startsWith(QStringLiteral("/sys")));
        root = root || drive.rootPath == QStringLiteral("/");
    }
    QVERIFY(root);
}

QTEST_MAIN(TestFrmAddMany)
#include "tst_frmaddmany.moc"
