/*
 * Opens the modeless frmBC window over a list view and checks that its choices reach the list at
 * once and the settings store on closing. Tests put their keys into m_store before frmBC::Open,
 * because the window reads them while opening, then work its widgets and compare the look and the
 * saved keys. m_window is handed to Open, which returns the window already there or makes a new
 * one. Several tests then apply the stored keys to a second ListLook, as the next start would.
 * Fakes replace the colour chooser, file dialog, store and fallback picture loader.
 */
#include "windows/appearance/colourvalue.h"
#include "windows/appearance/frmbc.h"
#include "logic/appearance/listappearance.h"
#include "windows/appearance/listlook.h"
#include "windows/appearance/appearancetestutil.h"
#include "fakes/fakecolourchooser.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakesettingsstore.h"
#include "fakes/stubquellin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

using namespace kiro;
using kiro::test::FakeColourChooser;
using kiro::test::FakeFileDialog;
using kiro::test::FakeSettingsStore;
using kiro::test::StubQuellin;

using Stored = QMap<QString, QString>;

namespace {
// Stored colours hold blue, green and red from the highest byte to the lowest. Teal, with green
// and blue at 0x80, is thus 0x808000, and olive, with red and green, is 0x008080.
constexpr int kTeal = 0x808000;
constexpr int kOlive = 0x008080;
// Matches none of the named rows, so a window that takes over this colour has to show it under
// "Other...".
const QColor kStartColour(10, 20, 30);
} // namespace

class TestFrmBC : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowShape();
    void opening_data();
    void opening();
    void secondOpeningKeepsWindowAndStore();
    void freshProfileKeepsTheListColour_data();
    void freshProfileKeepsTheListColour();
    void otherRow_data();
    void otherRow();
    void tealThenCloseShowsAtNextStart();
    void closingKeys_data();
    void closingKeys();
    void pathTypedOneCharacterAtATime();
    void pictureLoaders_data();
    void pictureLoaders();
    void pictureButton_data();
    void pictureButton();
    void tileToggling();
    void pictureDrawnBehindEntries_data();
    void pictureDrawnBehindEntries();

private:
    BackgroundOptionsContext context();
    QColor listColour() const { return m_look->backColour(); }

    std::unique_ptr<QWidget> m_owner;
    // Belongs to m_owner as its child and goes with it in cleanup.
    QListView *m_view = nullptr;
    ListLook *m_look = nullptr;
    FakeSettingsStore m_store;
    StubQuellin m_quellin;
    FakeColourChooser m_colours;
    FakeFileDialog m_FLE;
    // Becomes null by itself when the window is deleted, which is how a closed window is told from
    // an open one.
    QPointer<frmBC> m_window;
};

void TestFrmBC::init()
{
    m_owner = std::make_unique<QWidget>();
    m_view = new QListView(m_owner.get());
    m_view->setModel(new QStringListModel({"one.mp3", "two.mp3"}, m_view));
    // The size is set by hand since no layout does it; pictureDrawnBehindEntries needs a viewport
    // well larger than its 40-pixel picture.
    m_view->resize(200, 150);
    m_look = new ListLook(m_view);
    m_look->setBackColour(kStartColour);
    m_store = FakeSettingsStore();
    // The stub and the file dialog are kept between tests, so their counter and lists are cleared
    // one by one.
    m_quellin.pictureLoads = 0;
    m_colours = FakeColourChooser();
    m_FLE.answers.clear();
    m_FLE.shown.clear();
}

void TestFrmBC::cleanup()
{
    // The window goes first, while the view and the look it works on still exist. Deleting through
    // a null pointer does nothing, so a test may have closed the window already.
    delete m_window;
    m_owner.reset();
}

// Each call bundles the same objects, so a test can set m_colours.answer after opening and the
// window still gets that answer.
BackgroundOptionsContext TestFrmBC::context()
{
    return {*m_look, m_store, m_quellin, m_FLE, m_colours};
}

void TestFrmBC::windowShape()
{
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(window->windowTitle(), QStringLiteral("Background Options"));
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), m_owner.get());
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowSystemMenuHint));
    // Rows 0 to 15 are the named colours and row 16 is "Other...", the same index as kOtherRow.
    QCOMPARE(window->lstColours->count(), 17);
    QCOMPARE(window->lstColours->item(6)->text(), QStringLiteral("Teal"));
    QCOMPARE(window->lstColours->item(16)->text(), QStringLiteral("Other..."));
    QCOMPARE(window->lblPicture->text(), QStringLiteral("&Background picture:"));
    QCOMPARE(window->chkTile->text(), QStringLiteral("&Tile picture"));
    QCOMPARE(window->Clse->text(), QStringLiteral("&Close"));
    QVERIFY(window->Clse->isDefault());
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

// Stored keys, then what the window and the list show once it is open.
void TestFrmBC::opening_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("listColour");
    QTest::addColumn<bool>("tile");
    // `chosen` is the window's own colour value and can differ from what the list shows, as in the
    // "Other..." row with 12345, where the list keeps its start colour.
    QTest::addColumn<int>("chosen");

    QTest::newRow("empty store: the list keeps its colour under Other...")
        << Stored{} << 16 << kStartColour << false << valueOfColour(kStartColour);
    QTest::newRow("no colour stored, a tile stored")
        << Stored{{"TilePicture", "1"}} << 16 << kStartColour << true << valueOfColour(kStartColour);
    // OtherColour holds 255 here but is ignored, because row 3 names its own colour.
    QTest::newRow("a named colour")
        << Stored{{"BackColour", "3"}, {"TilePicture", "1"}, {"OtherColour", "255"}} << 3 << colourFromValue(kOlive) << true << kOlive;
    QTest::newRow("Other... keeps the list's colour, takes OtherColour")
        << Stored{{"BackColour", "16"}, {"OtherColour", "12345"}} << 16 << kStartColour << false << 12345;
    QTest::newRow("BackColour not a number falls back to black") << Stored{{"BackColour", "x"}} << 0 << QColor(Qt::black) << false << 0;
    QTest::newRow("BackColour out of range falls back to black") << Stored{{"BackColour", "17"}} << 0 << QColor(Qt::black) << false << 0;
    // A damaged TilePicture discards the valid row 6 as well, whereas a damaged OtherColour in the
    // next row leaves the tile setting in force.
    QTest::newRow("TilePicture damaged falls back to black")
        << Stored{{"BackColour", "6"}, {"TilePicture", "x"}} << 0 << QColor(Qt::black) << false << 0;
    QTest::newRow("OtherColour damaged falls back to black, tile kept")
        << Stored{{"BackColour", "16"}, {"TilePicture", "1"}, {"OtherColour", "blue"}} << 0 << QColor(Qt::black) << true << 0;
}

void TestFrmBC::opening()
{
    QFETCH(Stored, stored);
    // setKiro fills the store without adding to `writes`, so an entry found there later was
    // written by the window.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        m_store.setKiro(it.key(), it.value());

    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());

    QVERIFY(window->isVisible());
    QVERIFY(!window->Loading());
    QTEST(window->lstColours->currentRow(), "row");
    QTEST(listColour(), "listColour");
    QTEST(window->chkTile->isChecked(), "tile");
    QTEST(m_look->tiled(), "tile");
    QTEST(window->ChosenColour(), "chosen");
    // Selecting row 16 while the window loads must not bring up the colour chooser, which a later
    // change to that row does.
    QVERIFY(m_colours.starts.isEmpty());
    QVERIFY(m_look->picture().isNull());
    QVERIFY(m_store.writes.isEmpty());
}

// Opening and closing the window on a fresh profile leaves the list as it was, this
// time and at the next start; before, it turned the list black (black text on black).
void TestFrmBC::freshProfileKeepsTheListColour_data()
{
    QTest::addColumn<QColor>("present");
    QTest::addColumn<int>("row");
    QTest::newRow("white list: the White row") << QColor(Qt::white) << 15;
    QTest::newRow("black list: the Black row") << QColor(Qt::black) << 0;
    QTest::newRow("a dark theme's colour: Other... holding it") << QColor(0x2a, 0x2e, 0x32) << 16;
}

void TestFrmBC::freshProfileKeepsTheListColour()
{
    // Each row leaves the store empty, so the list's present colour alone decides which row is
    // selected.
    QFETCH(QColor, present);
    QFETCH(int, row);
    m_look->setBackColour(present);

    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(window->lstColours->currentRow(), row);
    QCOMPARE(listColour(), present);
    QVERIFY(m_colours.starts.isEmpty());
    window->Clse->click();
    // The closed window is deleted by a deferred event. No event loop runs here to deliver it, so
    // the test does so itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(listColour(), present);
    // Both keys are saved for a named row too: a white list gives BackColour 15 and OtherColour
    // 16777215, the value of white.
    QCOMPARE(m_store.kiro("BackColour"), QString::number(row));
    QCOMPARE(m_store.kiro("OtherColour"), QString::number(valueOfColour(present)));

    // The next start applies "OtherColour": the same colour.
    ListAppearance stored = ListAppearance::read(m_store);
    QListView next;
    ListLook look(&next);
    look.apply(stored);
    QCOMPARE(look.backColour(), present);
}

void TestFrmBC::secondOpeningKeepsWindowAndStore()
{
    frmBC *first = frmBC::Open(m_window, context(), m_owner.get());
    first->lstColours->setCurrentRow(9);
    // Changes the store behind the open window; opening again must return the same window with row
    // 9 and not read this 2.
    m_store.setKiro("BackColour", "2");

    frmBC *second = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(second, first);
    QCOMPARE(second->lstColours->currentRow(), 9);
    QCOMPARE(listColour(), colourFromValue(m_quellin.ColourFromName("Red")));

    second->Clse->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window.isNull());
    // Closing overwrites the 2 with the window's own row.
    QCOMPARE(m_store.kiro("BackColour"), QStringLiteral("9"));

    // Once closed, opening reads the store afresh.
    m_store.setKiro("BackColour", "2");
    frmBC *third = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(third->lstColours->currentRow(), 2);
}

void TestFrmBC::otherRow_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("cancelled chooser changes nothing") << false;
    QTest::newRow("chosen colour applies") << true;
}

void TestFrmBC::otherRow()
{
    QFETCH(bool, confirm);
    // Opening applies olive, then row 9 applies red, so the chooser's start colour shows whether
    // it follows the last applied colour or the stored one.
    m_store.setKiro("BackColour", "3");
    m_store.setKiro("OtherColour", QString::number(kOlive));
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(listColour(), colourFromValue(kOlive));
    QCOMPARE(window->startColour(), kOlive);
    const int red = m_quellin.ColourFromName("Red");
    window->lstColours->setCurrentRow(9);
    const QColor picked(1, 2, 3);
    // Without an answer the fake chooser acts as cancelled.
    if (confirm)
        m_colours.answer = picked;

    window->lstColours->setCurrentRow(frmBC::kOtherRow);

    // The chooser starts at the colour last applied.
    QCOMPARE(m_colours.starts, QList<QColor>{colourFromValue(red)});
    // Cancelling leaves red in force. When confirmed, the colour (1, 2, 3) becomes 1 + 2 * 256 + 3
    // * 65536 = 197121.
    const int expected = confirm ? valueOfColour(picked) : red;
    QCOMPARE(listColour(), colourFromValue(expected));
    QCOMPARE(window->ChosenColour(), expected);
    QCOMPARE(window->startColour(), expected);

    window->close();
    // The row stays on "Other..." even after a cancel, with the red saved as its colour, so the
    // list looks the same at the next start.
    QCOMPARE(m_store.kiro("BackColour"), QStringLiteral("16"));
    QCOMPARE(m_store.kiro("OtherColour"), QString::number(expected));
}

void TestFrmBC::tealThenCloseShowsAtNextStart()
{
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    window->lstColours->setCurrentRow(6);
    QCOMPARE(listColour(), colourFromValue(kTeal));
    // Return works through the default button, which is Close.
    QTest::keyClick(window, Qt::Key_Return);
    // The window is hidden at once but deleted only by a later event, so the pointer can still be
    // used here.
    QVERIFY(!window->isVisible());
    QCOMPARE(m_store.kiro("BackColour"), QStringLiteral("6"));
    // A named colour is saved by value as well, 8421376 for teal; the second look below gets its
    // colour from the stored keys alone.
    QCOMPARE(m_store.kiro("OtherColour"), QString::number(kTeal));

    QListView nextStart;
    ListLook look(&nextStart);
    look.apply(ListAppearance::read(m_store));
    QCOMPARE(look.backColour(), colourFromValue(kTeal));
}

// How the window is closed, and the four keys it saves in their order.
void TestFrmBC::closingKeys_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Close button") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("Enter") << 2;
    QTest::newRow("closed by its owner") << 3;
}

void TestFrmBC::closingKeys()
{
    QFETCH(int, how);
    m_store.setKiro("BackColour", "16");
    m_store.setKiro("OtherColour", "4242");
    // The picture does not exist, yet its path must be saved unchanged, as the user typed it or
    // left it.
    m_store.setKiro("BackgroundPicture", "/no/such/picture.png");
    m_store.setKiro("TilePicture", "1");
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    // The stored 4242 is kept for saving but not applied, since row 16 leaves the list's colour
    // alone on opening.
    QCOMPARE(listColour(), kStartColour);

    switch (how) {
    case 0: window->Clse->click(); break;
    case 1: QTest::keyClick(window, Qt::Key_Escape); break;
    case 2: QTest::keyClick(window, Qt::Key_Return); break;
    default: window->close(); break;
    }
    window->close(); // a second close must not save twice

    // The order matters as well as the values, and four entries in all show that the second close
    // wrote nothing.
    const QStringList expected{"Kiro/BackColour=16", "Kiro/OtherColour=4242",
                               "Kiro/BackgroundPicture=/no/such/picture.png", "Kiro/TilePicture=1"};
    QCOMPARE(m_store.writes, expected);
    QVERIFY(m_colours.starts.isEmpty());
}

void TestFrmBC::pathTypedOneCharacterAtATime()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = kiro::test::writePicture(folder.path(), "pic.png", "PNG");
    QVERIFY(!path.isEmpty());
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());

    for (qsizetype i = 0; i < path.size(); ++i) {
        QTest::keyClick(window->txtPicture, path.at(i).toLatin1());
        // Only the full path names a picture; a shorter one, such as one ending in "pic.pn", is a
        // folder or nothing, and the list must stay without a picture until the last character.
        const bool complete = i == path.size() - 1;
        QCOMPARE(window->txtPicture->text(), path.left(i + 1));
        QCOMPARE(!m_look->picture().isNull(), complete);
    }
    QCOMPARE(m_look->picture().pixelColor(0, 0), QColor(Qt::red));
    // The fallback loader must not be tried for every half-typed path.
    QCOMPARE(m_quellin.pictureLoads, 0);

    // Taking off the last character makes the path wrong again, and the old picture must not
    // linger.
    QTest::keyClick(window->txtPicture, Qt::Key_Backspace);
    QVERIFY(m_look->picture().isNull());
    window->txtPicture->clear();
    QVERIFY(m_look->picture().isNull());
}

// A picture file as written, whether the standard loader reads it (and so the next
// start shows it), and whether the window shows it.
void TestFrmBC::pictureLoaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("standard");
    // `standard` and `shown` differ where only the fallback can read the file: the window shows
    // such a picture, but the next start does not.
    QTest::addColumn<bool>("shown");

    QTest::newRow("bmp") << "a.bmp" << QByteArray("BMP") << true << true;
    QTest::newRow("dib is a bmp") << "a.dib" << QByteArray("BMP") << true << true;
    QTest::newRow("jpeg as jfif") << "a.jfif" << QByteArray("JPEG") << true << true;
    QTest::newRow("upper-case extension") << "A.PNG" << QByteArray("PNG") << true << true;
    QTest::newRow("png named .bmp: only the fallback") << "a.bmp" << QByteArray("PNG") << false << true;
    QTest::newRow("no known extension: only the fallback") << "a.dat" << QByteArray("PNG") << false << true;
    QTest::newRow("not a picture") << "a.png" << QByteArray() << false << false;
}

void TestFrmBC::pictureLoaders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, standard);
    QFETCH(bool, shown);
    QTemporaryDir folder;
    QString path;
    // An empty format marks the row whose file holds plain text instead of a picture.
    if (format.isEmpty()) {
        path = folder.filePath(name);
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all\n");
    } else {
        path = kiro::test::writePicture(folder.path(), name, format.constData());
    }
    QVERIFY(!path.isEmpty());

    m_store.setKiro("BackgroundPicture", path);
    ListLook &look = *m_look;
    // First the way of a program start, which has only the standard loader.
    look.apply(ListAppearance::read(m_store));
    QCOMPARE(!look.picture().isNull(), standard);

    // Removes that picture, so the check after opening sees only what the window itself loaded.
    look.clearPicture();
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    QCOMPARE(window->txtPicture->text(), path);
    QCOMPARE(!look.picture().isNull(), shown);
    // The fallback is asked once, and only after the standard loader has failed; for the text file
    // it is asked too but finds nothing.
    QCOMPARE(m_quellin.pictureLoads, standard ? 0 : 1);
}

void TestFrmBC::pictureButton_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("chosen file") << true;
    QTest::newRow("cancelled") << false;
}

void TestFrmBC::pictureButton()
{
    QFETCH(bool, confirm);
    QTemporaryDir folder;
    // Qt cannot write GIF files, so PNG data goes under the .gif name.
    const QString path = kiro::test::writePicture(folder.path(), "chosen.gif", "PNG");
    m_FLE.answers = {confirm ? FakeFileDialog::choose(path) : FakeFileDialog::cancel()};
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    // This text names no picture; after a cancel it must still be there, and the list must have
    // none.
    window->txtPicture->setText(QStringLiteral("typed"));

    window->cmdPicture->click();

    const QStringList request{
        "Choose a Picture File",
        "Pictures (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.wmf;*.emf;*.ico;*.cur)|"
        "*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.wmf;*.emf;*.ico;*.cur|All files (*.*)|*.*"};
    QCOMPARE(m_FLE.shown.size(), 1);
    // The filter is made of pairs split by "|": a label, then its patterns. The picture label
    // repeats the patterns, so the two must be changed together.
    QCOMPARE((QStringList{m_FLE.shown.first().title, m_FLE.shown.first().filter}), request);
    QCOMPARE(m_FLE.shown.first().mode, FileDialog::Mode::Open);
    QCOMPARE(window->txtPicture->text(), confirm ? path : QStringLiteral("typed"));
    QCOMPARE(!m_look->picture().isNull(), confirm);
}

void TestFrmBC::tileToggling()
{
    m_store.setKiro("TilePicture", "1");
    frmBC *window = frmBC::Open(m_window, context(), m_owner.get());
    QVERIFY(m_look->tiled());
    // Three clicks starting from a stored 1 go off, on and off; each must reach the list at once,
    // and the last state is the one saved.
    window->chkTile->click();
    QVERIFY(!m_look->tiled());
    window->chkTile->click();
    QVERIFY(m_look->tiled());
    window->chkTile->click();
    window->close();
    QCOMPARE(m_store.kiro("TilePicture"), QStringLiteral("0"));
}

void TestFrmBC::pictureDrawnBehindEntries_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<bool>("tiled");
    QTest::newRow("no picture") << false << false;
    QTest::newRow("centred") << true << false;
    QTest::newRow("tiled") << true << true;
}

void TestFrmBC::pictureDrawnBehindEntries()
{
    QFETCH(bool, withPicture);
    QFETCH(bool, tiled);
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    m_view->setModel(new QStringListModel(m_view)); // nothing drawn over the picture
    m_look->setBackColour(blue);
    if (withPicture)
        m_look->setPicture(kiro::test::solidPicture(red, 40));
    m_look->setTiled(tiled);
    m_owner->show();
    // The picture can be grabbed only after the window system has shown the window.
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));

    // Grabbing the viewport leaves out the view's frame, so the coordinates below count from the
    // drawn area.
    const QImage shot = m_view->viewport()->grab().toImage();
    const QPoint centre = shot.rect().center();
    QCOMPARE(shot.pixelColor(centre), withPicture ? red : blue);
    QCOMPARE(shot.pixelColor(3, 3), tiled ? red : blue);
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), tiled ? red : blue);
    // A centred picture of 40 pixels reaches 20 to each side, so 25 to the right is already
    // background. Tiled copies cover this point and both corners too.
    QCOMPARE(shot.pixelColor(centre + QPoint(25, 0)), tiled ? red : blue);
}

QTEST_MAIN(TestFrmBC)
#include "tst_frmbc.moc"
