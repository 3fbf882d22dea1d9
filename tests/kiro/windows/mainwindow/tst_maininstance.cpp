// The main window as the one player of the session: files handed over by later starts,
// several media files on its own command line, and the "Show in tray" option with its icon.
#include "fakes/fakeinstancechannel.h"
#include "fakes/faketrayicon.h"
#include "windows/mainwindow/mainwindowrig.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace kiro;
using namespace kiro::test;

// Drives the main window through a fake instance channel and a fake tray icon, then reads the
// outcome from the play list, the player, the window title, the message boxes and the settings.
// Each test builds its own Rig and puts its channel, tray, files or settings in place before
// rig.open() creates the window. The tests share one temporary folder, where make() creates files
// on demand and leaves them for later tests. The name gone.mp3 must therefore never go through
// make(), since it stands for a missing file.
class TestMainInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void handedOverFilesJoinTheListAndTheFirstPlays();
    void nothingAcceptableChangesNothing();
    void commandLineOfMediaFiles_data();
    void commandLineOfMediaFiles();
    void trayOptionInTheOptionsMenu();
    void trayIconDrivesTheWindow();
    void trayRestoredAtStart();

private:
    QString make(const char *name);

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots and runs none of them if it fails, so they can rely on
// the folder.
void TestMainInstance::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Returns the absolute path of a file in the shared folder, writing four bytes on the first call
// for a name and leaving the file alone afterwards. The tests use the name and existence of the
// file; nothing here needs playable sound.
QString TestMainInstance::make(const char *name)
{
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("RIFF");
    return path;
}

void TestMainInstance::handedOverFilesJoinTheListAndTheFirstPlays()
{
    Rig rig;
    FakeInstanceChannel channel;
    rig.instances = &channel;
    frmMain &window = rig.open();
    window.show();
    // Listening may start only once the event loop runs after show(), so this waits for it before
    // anything is delivered.
    QTRY_COMPARE(channel.listenCalls, 1);
    rig.addEntries({make("c.mp3")});
    // Hidden on purpose: the visibility check at the end then proves that the delivery brought the
    // window back.
    window.hide();

    const QString a = make("a.wav");
    const QString b = make("b.flac");
    const QString link = m_dir.filePath(QStringLiteral("env.mp3"));
    // The link has a media name but leads into /proc, so its suffix alone must not get it
    // accepted.
    QFile::link(QStringLiteral("/proc/self/environ"), link);
    // Six paths go in and two are taken: the list file, the relative path, the link and the
    // missing file drop out. With c.mp3 already there the count is 3. Sorting puts a.wav at 0 and
    // b.flac at 1, and b.flac plays because it was delivered first, hence "2 of 3" in the title.
    channel.deliver({b, make("list.m3u"), QStringLiteral("a.wav"), link, a, m_dir.filePath(QStringLiteral("gone.mp3"))});

    // Added in order, sorted as a start-up file is, the first handed over playing.
    QCOMPARE(window.playList().count(), 3);
    QCOMPARE(window.playList().Path(0), a);
    QCOMPARE(window.playList().Path(1), b);
    QCOMPARE(rig.player.fileName(), b);
    QCOMPARE(window.playList().SelectedEntry(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tonvella - 2 of 3 (%1)").arg(b));
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QVERIFY(window.isVisible());
    QVERIFY(rig.messages.boxes.isEmpty());
}

void TestMainInstance::nothingAcceptableChangesNothing()
{
    Rig rig;
    FakeInstanceChannel channel;
    rig.instances = &channel;
    frmMain &window = rig.open();
    // A list file, a relative path, a path under /proc and a folder: with no acceptable file among
    // them, the window, never shown here, must stay hidden.
    channel.deliver({make("list.m3u"), QStringLiteral("relative.mp3"), QStringLiteral("/proc/self/stat.mp3"),
                     m_dir.path()});
    QVERIFY(window.playList().isEmpty());
    QVERIFY(rig.player.fileName().isEmpty());
    QVERIFY(!window.isVisible());
}

void TestMainInstance::commandLineOfMediaFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("playing");

    // z.mp3 sorts last but plays, so the order of the arguments, not of the list, picks the file.
    QTest::newRow("two media files: both, the first plays")
        << QStringList{"z.mp3", "a.wav"} << QStringList{"a.wav", "z.mp3"} << QStringLiteral("z.mp3");
    QTest::newRow("one media file, as ever") << QStringList{"a.wav"} << QStringList{"a.wav"} << QStringLiteral("a.wav");
    // The whole command line is one name then, which names no file.
    QTest::newRow("media and a list: nothing") << QStringList{"a.wav", "list.m3u"} << QStringList{} << QString();
    QTest::newRow("media and a missing file: nothing")
        << QStringList{"a.wav", "gone.mp3"} << QStringList{} << QString();
}

void TestMainInstance::commandLineOfMediaFiles()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, listed);
    QFETCH(QString, playing);

    Rig rig;
    QStringList arguments;
    for (const QString &name : names) {
        // make() would create the missing file, so gone.mp3 gets only its path.
        arguments.append(name == QLatin1String("gone.mp3") ? m_dir.filePath(name) : make(qPrintable(name)));
        // The missing path is entered too, so its row cannot come out empty merely because the
        // path is absent from this set.
        rig.quellin.files.insert(arguments.last());
    }
    frmMain &window = rig.open(arguments);
    window.show();
    window.processStartupFile();
    QStringList paths;
    for (int i = 0; i < window.playList().count(); ++i)
        paths.append(QFileInfo(window.playList().Path(i)).fileName());
    QCOMPARE(paths, listed);
    QCOMPARE(QFileInfo(rig.player.fileName()).fileName(), playing);
    QVERIFY(rig.messages.boxes.isEmpty());
}

void TestMainInstance::trayOptionInTheOptionsMenu()
{
    Rig rig;
    FakeTrayIcon tray;
    rig.tray = &tray;
    frmMain &window = rig.open();
    window.show();
    QAction *item = rig.action("mnuTray");
    QVERIFY(item);
    QVERIFY(item->isCheckable());
    QCOMPARE(item->text().remove(QLatin1Char('&')), QStringLiteral("Show in tray"));
    const auto options = window.menuBar()->findChild<QMenu *>(QStringLiteral("mnuOptions"));
    QVERIFY(options && options->actions().contains(item));
    // Lets events queued by show() run first, so a late change to the tray would be seen by the
    // checks below.
    QTest::qWait(0);
    QVERIFY(!item->isChecked());
    QVERIFY(!tray.shown);

    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(tray.shown);
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("ShowInTray")), QStringLiteral("True"));
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!tray.shown);
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("ShowInTray")), QStringLiteral("False"));

    // The desktop has no tray: a box, and the mark stays off.
    tray.available = false;
    // Triggering a checkable action checks it first, so the window has to take the mark off again
    // when the tray is unavailable.
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!tray.shown);
    QCOMPARE(rig.messages.boxes.size(), 1);
    QCOMPARE(rig.messages.boxes.first().text,
             QStringLiteral("The desktop has no system tray, so the player cannot show in it."));
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("ShowInTray")), QStringLiteral("False"));
}

void TestMainInstance::trayIconDrivesTheWindow()
{
    Rig rig;
    FakeTrayIcon tray;
    rig.tray = &tray;
    frmMain &window = rig.open();
    window.show();
    rig.addEntries({make("a.wav"), make("b.flac")});
    rig.action("mnuTray")->trigger();
    QVERIFY(tray.shown);

    // Nothing is loaded yet, so this command starts the first entry instead of pausing.
    tray.choose(TrayIcon::Command::PlayPause);
    QCOMPARE(QFileInfo(rig.player.fileName()).fileName(), QStringLiteral("a.wav"));
    // The tool tip may follow the player with a delay, so it is polled, while the file name is
    // checked at once.
    QTRY_COMPARE(tray.toolTip, QStringLiteral("Tonvella - a.wav"));
    tray.choose(TrayIcon::Command::Next);
    QCOMPARE(QFileInfo(rig.player.fileName()).fileName(), QStringLiteral("b.flac"));
    QTRY_COMPARE(tray.toolTip, QStringLiteral("Tonvella - b.flac"));
    tray.choose(TrayIcon::Command::Stop);
    QVERIFY(rig.player.fileName().isEmpty());
    QTRY_COMPARE(tray.toolTip, QStringLiteral("Tonvella"));

    tray.click();
    QVERIFY(!window.isVisible());
    tray.click();
    QVERIFY(window.isVisible());
    // The compact window is the one the user has while it shows.
    rig.action("mnuSmallView")->trigger();
    QVERIFY(window.compactWindow().isVisible());
    tray.click();
    QVERIFY(!window.compactWindow().isVisible());
    QVERIFY(!window.isVisible());
    tray.click();
    QVERIFY(window.isVisible());

    // Exit runs the close sequence, which saves the display mode.
    tray.choose(TrayIcon::Command::Exit);
    QVERIFY(!window.isVisible());
    QVERIFY(rig.settings.HasSetting(QStringLiteral("Kiro"), QStringLiteral("Show")));
}

void TestMainInstance::trayRestoredAtStart()
{
    Rig rig;
    FakeTrayIcon tray;
    rig.tray = &tray;
    rig.settings.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("ShowInTray"), QStringLiteral("True"));
    // The saved option alone must bring the icon up, without the menu item being triggered; the
    // wait allows for a restore that happens after show() returns.
    rig.open().show();
    QTRY_VERIFY(tray.shown);
    QVERIFY(rig.action("mnuTray")->isChecked());
}

QTEST_MAIN(TestMainInstance)

#include "tst_maininstance.moc"
