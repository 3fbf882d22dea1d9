// The appearance and help commands through the main window: Font, Background options with
// the shared file dialog, the stored look at start, F1 in each window, Help topics,
// Submit feedback and About.

#include "logic/appearance/about.h"
#include "windows/appearance/fontdialog.h"
#include "windows/appearance/frmbc.h"
#include "windows/appearance/frmsml.h"
#include "logic/appearance/helptopic.h"
#include "windows/appearance/helpwindow.h"
#include "windows/appearance/listlook.h"
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/search/frmaddmany.h"
#include "windows/search/frmopts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kiro;
using namespace kiro::test;

namespace {

// The look is a child object of the list view, so it is reached through the list. The result is
// null if the list has none.
ListLook *lookOf(const Rig &rig)
{
    return rig.list()->findChild<ListLook *>();
}

// The help window is looked for among all top-level windows, not below the main window. A hidden
// one does not count, so a null result means that no help is on screen.
HelpWindow *helpWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(widget); help && help->isVisible())
            return help;
    }
    return nullptr;
}

// The .png suffix selects the file format. An empty result means that the picture could not be
// written. The file lasts only as long as the temporary directory, so the caller has to keep that
// alive.
QString writePicture(const QTemporaryDir &dir)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString path = dir.filePath(QStringLiteral("back.png"));
    return picture.save(path) ? path : QString();
}

} // namespace

class TestMainAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void fontCommand_data();
    void fontCommand();
    void backgroundOptions();
    void storedPicture_data();
    void storedPicture();
    void helpInEachWindow_data();
    void helpInEachWindow();
    void helpFileBesideTheProgram();
    void feedbackAndAbout();
};

// QtTest calls this after every test and after every data row, so a help window left open by one
// row cannot be taken for the result of the next.
void TestMainAppearance::cleanup()
{
    // The help window outlives a test's main window only until the next test.
    if (HelpWindow *help = helpWindow())
        help->close();
}

void TestMainAppearance::fontCommand_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK applies and saves") << true;
    QTest::newRow("Cancel changes nothing") << false;
}

void TestMainAppearance::fontCommand()
{
    QFETCH(bool, confirm);
    Rig rig;
    // Values put in here do not count as writes: the Cancel row expects the list of writes to be
    // empty at the end.
    rig.settings.setKiro(QStringLiteral("FontSize"), QStringLiteral("12"));
    // Red is the lowest byte of the number, so 32768 = 128 * 256 is green at 128, the QColor(0,
    // 128, 0) expected below.
    rig.settings.setKiro(QStringLiteral("Colour"), QStringLiteral("32768"));
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    const QFont before = rig.list()->font();

    // The dialog opens with what the list shows.
    double offeredSize = 0;
    QColor offeredColour;
    bool seen = false;
    // The function runs inside the dialog's event loop, while the keyClick below has not yet
    // returned, so the local variables it captures by reference are still alive. Offered values
    // are read before the new ones are set.
    whenModal<FontDialog>([&](FontDialog *dialog) {
        offeredSize = dialog->currentFont().pointSizeF();
        offeredColour = dialog->colour();
        QFont bold(QStringLiteral("DejaVu Sans"));
        bold.setPointSizeF(14);
        bold.setBold(true);
        dialog->setCurrentFont(bold);
        dialog->setColour(QColor(255, 0, 0));
        // Pressing the real button takes the dialog through its own way of accepting or rejecting,
        // just as a user would.
        dialog->buttons()->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    }, &seen);
    QTest::keyClick(&w, Qt::Key_F4);
    QVERIFY(seen);
    QCOMPARE(offeredSize, 12.0);
    QCOMPARE(offeredColour, QColor(0, 128, 0));

    if (confirm) {
        QVERIFY(rig.list()->font().bold());
        QCOMPARE(rig.list()->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(rig.list()->font().pointSizeF(), 14.0);
        QCOMPARE(rig.list()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(rig.settings.kiro(QStringLiteral("FontBold")), QStringLiteral("True"));
        QCOMPARE(rig.settings.kiro(QStringLiteral("FontName")), QStringLiteral("DejaVu Sans"));
        QCOMPARE(rig.settings.kiro(QStringLiteral("FontSize")), QStringLiteral("14"));
        // The confirmed font and colour are in the store already, while the window is still open.
        // Pure red is stored as 255.
        QCOMPARE(rig.settings.kiro(QStringLiteral("Colour")), QStringLiteral("255"));
    } else {
        QCOMPARE(rig.list()->font(), before);
        QCOMPARE(rig.list()->palette().color(QPalette::Text), QColor(0, 128, 0));
        // Cancel must leave both sides alone: the list keeps its look and nothing is written.
        QVERIFY(rig.settings.writes.isEmpty());
    }
}

void TestMainAppearance::backgroundOptions()
{
    // The directory has to outlive both windows of this test, since the second one reads the
    // picture from it again.
    QTemporaryDir dir;
    const QString picture = writePicture(dir);
    QVERIFY(!picture.isEmpty());

    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    const QColor before = rig.list()->palette().color(QPalette::Base);
    QTest::keyClick(&w, Qt::Key_F6);
    frmBC *options = w.findChild<frmBC *>();
    QVERIFY(options && options->isVisible());
    // The options are not modal, so keyClick returns at once and the test can work on both windows
    // without whenModal.
    QVERIFY(!options->isModal());
    // An empty store keeps the list's colour, on the row that names it.
    QCOMPARE(rig.list()->palette().color(QPalette::Base), before);
    // The list's default background comes from the platform, so the row is only checked where that
    // colour is white.
    if (before == QColor(Qt::white))
        QCOMPARE(options->lstColours->currentRow(), 15);

    // Choosing a row changes the list at once, with no button to confirm it.
    options->lstColours->setCurrentRow(6);
    QCOMPARE(rig.list()->palette().color(QPalette::Base), QColor(0, 128, 128));

    // The picture comes through the window's shared file dialog.
    rig.fileDialog.answers = {FakeFileDialog::choose(picture)};
    QTest::mouseClick(options->cmdPicture, Qt::LeftButton);
    QCOMPARE(rig.fileDialog.shown.size(), 1);
    QCOMPARE(rig.fileDialog.shown.first().title, QStringLiteral("Choose a Picture File"));
    QCOMPARE(rig.fileDialog.shown.first().mode, FileDialog::Mode::Open);
    QCOMPARE(options->txtPicture->text(), picture);
    // The picture has reached the list itself, not just the path field of the options.
    QVERIFY(!lookOf(rig)->picture().isNull());
    options->chkTile->setChecked(true);
    QVERIFY(lookOf(rig)->tiled());

    // F6 again only brings the open window forward.
    QTest::keyClick(&w, Qt::Key_F6);
    QCOMPARE(w.findChildren<frmBC *>().size(), 1);
    // Until the options close, colour, picture and tiling are only shown, and nothing is stored.
    QVERIFY(rig.settings.writes.isEmpty());

    // Closing the main window closes the options, which save after the display mode.
    rig.action("mnuExit")->trigger();
    // The options may be deleted a little later through the event loop, so the check is repeated
    // until they are gone.
    QTRY_VERIFY(!w.findChild<frmBC *>());
    // The list of writes is compared in order, the window's Show first. The background is stored
    // twice, as row 6 and as a colour: 128 * 65536 for blue plus 128 * 256 for green makes
    // 8421376.
    QCOMPARE(rig.settings.writes,
             (QStringList{"Kiro/Show=2", "Kiro/BackColour=6", "Kiro/OtherColour=8421376",
                          "Kiro/BackgroundPicture=" + picture, "Kiro/TilePicture=1"}));

    // The next start shows the same look.
    frmMain &again = rig.open();
    // The second open() read the same store and replaced the first window. From here on w and
    // options refer to destroyed objects and must not be used.
    QCOMPARE(rig.list()->palette().color(QPalette::Base), QColor(0, 128, 128));
    QVERIFY(!lookOf(rig)->picture().isNull());
    QVERIFY(lookOf(rig)->tiled());
    Q_UNUSED(again);
}

void TestMainAppearance::storedPicture_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("tiled");
    QTest::newRow("centred") << "0" << true << false;
    QTest::newRow("tiled") << "1" << true << true;
    // Text that is no number counts as not tiled, while the picture itself is still loaded.
    QTest::newRow("not a number centres") << "x" << true << false;
    // The tile setting is kept even when there is no picture to apply it to.
    QTest::newRow("unreadable file, no picture") << "1" << false << true;
}

void TestMainAppearance::storedPicture()
{
    QFETCH(QString, tile);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    // The second path lies in the temporary directory, but no file is ever written there, so
    // loading it fails.
    const QString picture = readable ? writePicture(dir) : dir.filePath(QStringLiteral("none.png"));
    Rig rig;
    rig.settings.setKiro(QStringLiteral("BackgroundPicture"), picture);
    rig.settings.setKiro(QStringLiteral("TilePicture"), tile);
    rig.open();
    QCOMPARE(lookOf(rig)->picture().isNull(), !readable);
    QTEST(lookOf(rig)->tiled(), "tiled");
}

void TestMainAppearance::helpInEachWindow_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("topic");
    // Topics travel through the table as plain integers and are turned back into HelpTopic for the
    // comparison.
    QTest::newRow("main window") << "main" << int(HelpTopic::MainWindow);
    QTest::newRow("Help topics") << "mnuHT" << int(HelpTopic::MainWindow);
    QTest::newRow("compact window") << "compact" << int(HelpTopic::CompactWindow);
    QTest::newRow("search dialog") << "search" << int(HelpTopic::SearchDialog);
    QTest::newRow("add-many dialog") << "addmany" << int(HelpTopic::AddManyDialog);
    QTest::newRow("background options") << "background" << int(HelpTopic::BackgroundOptions);
}

void TestMainAppearance::helpInEachWindow()
{
    QFETCH(QString, where);
    QFETCH(int, topic);
    Rig rig;
    frmMain &w = rig.open();
    // Small View is disabled while the list is empty, so the compact row needs an entry.
    rig.addEntries({QStringLiteral("/music/a.mp3")});
    QVERIFY(rig.showAndActivate());

    QString page;
    if (where == QLatin1String("main")) {
        QTest::keyClick(&w, Qt::Key_F1);
    } else if (where == QLatin1String("mnuHT")) {
        rig.action("mnuHT")->trigger();
    } else if (where == QLatin1String("compact")) {
        rig.action("mnuSmallView")->trigger();
        frmSml &sml = w.compactWindow();
        sml.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sml));
        QTest::keyClick(&sml, Qt::Key_F1);
    } else if (where == QLatin1String("search")) {
        bool seen = false;
        // While a modal dialog is up, the test can only act from within its event loop. F1 is
        // therefore pressed and the page read there, before the dialog is rejected.
        whenModal<frmOpts>([&](frmOpts *dialog) {
            QTest::keyClick(dialog, Qt::Key_F1);
            if (HelpWindow *help = helpWindow())
                page = help->currentPage();
            dialog->reject();
        }, &seen);
        rig.action("mnuSearch")->trigger();
        QVERIFY(seen);
    } else if (where == QLatin1String("addmany")) {
        bool seen = false;
        whenModal<frmAddMany>([&](frmAddMany *dialog) {
            QTest::keyClick(dialog, Qt::Key_F1);
            if (HelpWindow *help = helpWindow())
                page = help->currentPage();
            dialog->reject();
        }, &seen);
        rig.action("mnuAddMany")->trigger();
        QVERIFY(seen);
    } else {
        rig.action("mnuBackground")->trigger();
        frmBC *options = w.findChild<frmBC *>();
        QVERIFY(options);
        // A window owned by the active one counts as active itself; F1 goes by the one
        // that really is.
        options->activateWindow();
        // The window system may activate a window with some delay, so the test waits for it before
        // sending the key.
        QTRY_COMPARE(QApplication::activeWindow(), options);
        QTest::keyClick(options, Qt::Key_F1);
        // Opening it again must not give it a second F1, which would silence both.
        rig.action("mnuBackground")->trigger();
        // The first help window is closed so that the page read at the end can only come from the
        // second F1.
        if (HelpWindow *help = helpWindow())
            help->close();
        // A window owned by the active one counts as active itself; F1 goes by the one
        // that really is.
        options->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), options);
        QTest::keyClick(options, Qt::Key_F1);
    }
    // The two modal rows have filled the page already. For the others the help window is still
    // open and is read here.
    if (page.isEmpty()) {
        HelpWindow *help = helpWindow();
        QVERIFY2(help, "F1 opened no help");
        page = help->currentPage();
    }
    QCOMPARE(page, helpTopicUrl(HelpTopic(topic)));
    // The fake knows of no help file, so the built-in help window is used and nothing is handed to
    // the launcher. The next test covers the opposite case.
    QVERIFY(rig.launcher.calls.isEmpty());
}

void TestMainAppearance::helpFileBesideTheProgram()
{
    Rig rig;
    // This is the path that helpFile() gives for the rig's program directory. Once it exists, help
    // goes to the launcher instead of the built-in window.
    rig.quellin.files = {QStringLiteral("/opt/tonvella/bin/kiro.chm")};
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QTest::keyClick(&w, Qt::Key_F1);
    rig.action("mnuHT")->trigger();
    // One call comes from F1 and one from the menu, and both must carry the same file and owner.
    QCOMPARE(rig.launcher.calls.size(), 2);
    for (const FakeDocumentLauncher::Call &call : rig.launcher.calls) {
        QCOMPARE(call.target, QStringLiteral("/opt/tonvella/bin/kiro.chm"));
        QCOMPARE(call.owner.data(), &w);
    }
    QVERIFY(!helpWindow());
}

void TestMainAppearance::feedbackAndAbout()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());

    QTest::keyClick(&w, Qt::Key_F7);
    QCOMPARE(rig.launcher.calls.size(), 1);
    // The target is compared with the function that defines it, so a change of the address needs
    // no change here.
    QCOMPARE(rig.launcher.calls.first().target, About::feedbackTarget());
    QCOMPARE(rig.launcher.calls.first().owner.data(), &w);

    // Shift+F1 must open About and not the help that belongs to plain F1.
    QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(rig.messages.boxes.size(), 1);
    const RecordingMessageBoxes::Box &box = rig.messages.boxes.first();
    QCOMPARE(box.title, QStringLiteral("About Tonvella"));
    QCOMPARE(box.text, About::aboutText());
    QCOMPARE(box.buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(box.icon, MessageBoxes::Icon::Information);
    // Neither touches the list or the store.
    QVERIFY(rig.settings.writes.isEmpty());
    // The title still shows no files, so neither command has added anything to the list.
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
}

QTEST_MAIN(TestMainAppearance)
#include "tst_mainappearance.moc"
