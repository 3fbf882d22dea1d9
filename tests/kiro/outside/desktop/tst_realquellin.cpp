/*
 * Checks RealQuellin against a real temporary folder and real windows. initTestCase fills the
 * folder once with a text file, a subfolder, links and pictures under misleading names; the later
 * tests read from it without changing it, so they do not depend on one another's order. Colour
 * names need no files, and the on-top test makes a window of its own.
 */
#include "outside/desktop/realquellin.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestRealQuellin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void colourFromName_data();
    void colourFromName();
    void existence_data();
    void existence();
    void loadPictureFileByContent_data();
    void loadPictureFileByContent();
    void fileIconPicture();
    void alwaysOnTopKeepsVisibility_data();
    void alwaysOnTopKeepsVisibility();

private:
    kiro::RealQuellin m_quellin;
    // Qt Test runs initTestCase ahead of the _data slots, so existence_data builds its rows from a
    // folder that is already filled.
    QTemporaryDir m_dir;
};

void TestRealQuellin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(m_dir.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
    QVERIFY(QFile::link(m_dir.filePath("file.txt"), m_dir.filePath("link-to-file")));
    QVERIFY(QFile::link(m_dir.filePath("folder"), m_dir.filePath("link-to-folder")));
    // The target is never created, so the link itself exists and leads nowhere.
    QVERIFY(QFile::link(m_dir.filePath("gone"), m_dir.filePath("dangling-link")));

    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // The format argument wins over the extension, so PNG data lands under a .jpg name. PNG and
    // BMP lose nothing here, which lets the colour be compared exactly later.
    QVERIFY(picture.save(m_dir.filePath("picture.jpg"), "PNG"));
    QVERIFY(picture.save(m_dir.filePath("picture-without-extension"), "BMP"));
    QVERIFY(QFile::copy(m_dir.filePath("file.txt"), m_dir.filePath("text.png")));
}

void TestRealQuellin::colourFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");

    // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB. Navy is
    // 128 * 65536 = 8388608 and Red is just 255.
    const auto rgb = [](int red, int green, int blue) { return red + 256 * green + 65536 * blue; };
    QTest::newRow("Black") << "Black" << 0;
    QTest::newRow("Silver") << "Silver" << rgb(192, 192, 192);
    QTest::newRow("Grey") << "Grey" << rgb(128, 128, 128);
    QTest::newRow("Gray") << "Gray" << rgb(128, 128, 128);
    QTest::newRow("White") << "White" << rgb(255, 255, 255);
    QTest::newRow("Maroon") << "Maroon" << rgb(128, 0, 0);
    QTest::newRow("Red") << "Red" << rgb(255, 0, 0);
    QTest::newRow("Purple") << "Purple" << rgb(128, 0, 128);
    QTest::newRow("Fuchsia") << "Fuchsia" << rgb(255, 0, 255);
    QTest::newRow("Green") << "Green" << rgb(0, 128, 0);
    QTest::newRow("Lime") << "Lime" << rgb(0, 255, 0);
    QTest::newRow("Olive") << "Olive" << rgb(128, 128, 0);
    QTest::newRow("Yellow") << "Yellow" << rgb(255, 255, 0);
    QTest::newRow("Navy") << "Navy" << rgb(0, 0, 128);
    QTest::newRow("Blue") << "Blue" << rgb(0, 0, 255);
    QTest::newRow("Teal") << "Teal" << rgb(0, 128, 128);
    QTest::newRow("Aqua") << "Aqua" << rgb(0, 255, 255);
    QTest::newRow("any case, blanks around") << "  nAvY " << rgb(0, 0, 128);
    // -1 cannot clash with a colour, as these run from 0 to 16777215.
    QTest::newRow("not a basic colour") << "Orange" << -1;
    // QColor knows both Orange and Cyan, so a plain lookup there would find them too. Aqua has the
    // same value as Cyan and is accepted.
    QTest::newRow("CSS-only name") << "Cyan" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("prefix of a name") << "Bla" << -1;
}

void TestRealQuellin::colourFromName()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(m_quellin.ColourFromName(name), value);
}

void TestRealQuellin::existence_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("folder");

    QTest::newRow("file") << m_dir.filePath("file.txt") << true << false;
    QTest::newRow("folder") << m_dir.filePath("folder") << false << true;
    QTest::newRow("folder with trailing separator") << m_dir.filePath("folder") + "/" << false << true;
    QTest::newRow("link to file") << m_dir.filePath("link-to-file") << true << false;
    QTest::newRow("link to folder") << m_dir.filePath("link-to-folder") << false << true;
    // Existence is asked of what a link leads to, so this one is neither file nor folder.
    QTest::newRow("dangling link") << m_dir.filePath("dangling-link") << false << false;
    QTest::newRow("missing") << m_dir.filePath("missing.mp3") << false << false;
    QTest::newRow("under a missing folder") << m_dir.filePath("no/such.mp3") << false << false;
    QTest::newRow("root") << "/" << false << true;
    QTest::newRow("empty") << "" << false << false;
}

void TestRealQuellin::existence()
{
    QFETCH(QString, path);
    QFETCH(bool, file);
    QFETCH(bool, folder);
    QCOMPARE(m_quellin.FileExists(path), file);
    QCOMPARE(m_quellin.FolderExists(path), folder);
}

void TestRealQuellin::loadPictureFileByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");

    QTest::newRow("PNG named .jpg") << "picture.jpg" << true;
    QTest::newRow("BMP without extension") << "picture-without-extension" << true;
    QTest::newRow("text named .png") << "text.png" << false;
    QTest::newRow("missing") << "missing.png" << false;
    QTest::newRow("folder") << "folder" << false;
}

void TestRealQuellin::loadPictureFileByContent()
{
    QFETCH(QString, name);
    QFETCH(bool, loads);
    const QImage image = m_quellin.LoadPictureFile(m_dir.filePath(name));
    // Input that holds no picture, a folder included, must end in a null image.
    QCOMPARE(!image.isNull(), loads);
    if (loads) {
        QCOMPARE(image.size(), QSize(7, 5));
        QCOMPARE(image.pixelColor(3, 2), QColor(10, 200, 30));
    }
}

void TestRealQuellin::fileIconPicture()
{
    QVERIFY(!m_quellin.FileIconPicture(m_dir.filePath("file.txt")).isNull());
    QVERIFY(!m_quellin.FileIconPicture(m_dir.filePath("picture.jpg")).isNull());
    // An empty path gives a null icon, not a default one.
    QVERIFY(m_quellin.FileIconPicture(QString()).isNull());

    // Files of one type share one icon, so drawing it for each selected file reuses the
    // cached pixmaps instead of adding new ones every time.
    const qint64 text = m_quellin.FileIconPicture(m_dir.filePath("file.txt")).cacheKey();
    // Equal cache keys mean shared icon data. The link's name has no extension, yet it gets the
    // icon of its target's type.
    QCOMPARE(m_quellin.FileIconPicture(m_dir.filePath("link-to-file")).cacheKey(), text);
    QCOMPARE(m_quellin.FileIconPicture(m_dir.filePath("file.txt")).cacheKey(), text);
    QVERIFY(m_quellin.FileIconPicture(m_dir.filePath("picture.jpg")).cacheKey() != text);
}

void TestRealQuellin::alwaysOnTopKeepsVisibility_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown window") << true;
    QTest::newRow("hidden window") << false;
}

// Changing a visible QWidget's flags with setWindowFlags hides it, so visibility has to be seen to
// survive the switch both on and off, and a hidden window must not pop up.
void TestRealQuellin::alwaysOnTopKeepsVisibility()
{
    QFETCH(bool, shown);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(242, 81);
    if (shown) {
        window.show();
        // Waits until the window is really exposed, so the flags change on a live window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    m_quellin.SetAlwaysOnTop(&window, true);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The flag already there must survive being joined by the new one.
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.isVisible(), shown);
    m_quellin.SetAlwaysOnTop(&window, false);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.isVisible(), shown);
    // A null window has to be accepted; the test passes if the call returns.
    m_quellin.SetAlwaysOnTop(nullptr, true);
}

QTEST_MAIN(TestRealQuellin)
#include "tst_realquellin.moc"
