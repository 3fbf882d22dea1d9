/*
 * Checks how a file given at startup is sorted into media, list or search file, or not text, and
 * what opening it then does. The table tests write sample files into a shared temporary folder and
 * ask for their kind, or pass bytes straight to the binary check. The last three tests open a file
 * through a rig of fakes: media is added and played, binary content is refused with a message box,
 * and other text goes to the list reader. The rig also counts menu refreshes, so a test can tell
 * that an opening caused one or none.
 */
#include "fakes/fakemediaplayer.h"
#include "fakes/mediafiles.h"
#include "fakes/recordingmessageboxes.h"
#include "fakes/recordingplaybackview.h"
#include "logic/mainwindow/menurefresh.h"
#include "logic/mainwindow/startupfile.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

// Replaces an existing file and returns false if it can't be opened or was written short. The file
// is closed when the object goes out of scope, so callers can read it straight away.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Rig {
    // The order of the members matters: playback refers to the list, player and view, and the
    // refresher to the list and playback, so those have to be constructed first.
    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    RecordingMessageBoxes messages;
    QStringList processed;
    int checks = 0;
    MenuRefresh refresh{list, playback, [this] {
        refresh.settled();
        ++checks;
    }};

    // As the main window opens it: the menus in line before, brought into line after.
    void open(const QString &path)
    {
        // Settling first leaves earlier changes out of the count, so a check counted afterwards
        // stems from this opening. The guard below is declared before the opening and ends after
        // it, which is when the refresh is due.
        refresh.settled();
        MenuRefresh::Action action(refresh);
        // The list reader adds an entry, as a plain list's reading does.
        openStartupFile({list, playback, messages, [this](const QString &file) {
                             // Recording the path shows that the reader was called; the entry
                             // added next gives the refresher a list change to react to.
                             processed.append(file);
                             list.appendPaths({file});
                         }},
                        path);
    }
};

} // namespace

class TestStartupFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mediaOfEveryType_data();
    void mediaOfEveryType();
    void otherFiles_data();
    void otherFiles();
    void binaryText_data();
    void binaryText();
    void mediaIsAddedAndPlayed();
    void binaryFileIsRefusedWithABox();
    void listGoesToTheListReader();

private:
    // Shared by all tests and rows and removed with the test object, so files need names that
    // don't clash.
    QTemporaryDir m_dir;
};

void TestStartupFile::initTestCase()
{
    // If this fails, QTest runs none of the test functions, which all could only fail for want of
    // a folder.
    QVERIFY(m_dir.isValid());
}

void TestStartupFile::mediaOfEveryType_data()
{
    QTest::addColumn<QString>("extension");
    // The rows come from the fake's own list of extensions, so one added there is tested here
    // without further work.
    for (const QString &extension : MediaFiles::extensions())
        QTest::newRow(qPrintable(extension)) << extension;
}

void TestStartupFile::mediaOfEveryType()
{
    QFETCH(QString, extension);
    QString why;
    const QString path = MediaFiles::make(m_dir.path(), QStringLiteral("tone"), extension, 0.5, &why);
    // A sample that can't be made skips the row with the reason given instead of failing it.
    if (path.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(isMediaFileName(path));
    QCOMPARE(classifyStartupFile(path), StartupFileKind::Media);

    // Named without its extension, the content tells.
    const QString bare = m_dir.filePath(QStringLiteral("tone-") + extension);
    QVERIFY(writeFile(bare, readFile(path)));
    QVERIFY(!isMediaFileName(bare));
    QCOMPARE(classifyStartupFile(bare), StartupFileKind::Media);
}

void TestStartupFile::otherFiles_data()
{
    // Names are streamed as plain literals; QTest stores a const char pointer as a QString, which
    // fits this column.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<StartupFileKind>("kind");
    QTest::newRow("plain list") << "songs.lst" << QByteArray("/music/a.mp3\r\n/music/b.flac\r\n")
                                << StartupFileKind::ListOrSearch;
    QTest::newRow("M3U list") << "songs.m3u" << QByteArray("#EXTM3U\n/music/a.mp3\n") << StartupFileKind::ListOrSearch;
    QTest::newRow("search file") << "music.kiro"
                                 << QByteArray("SearchFile=Yes\r\nSearches=1\r\nSearch1=/m\r\nFilter1=*.flac\r\n")
                                 << StartupFileKind::ListOrSearch;
    // The byte FA is a letter in Windows-1252 but never valid in UTF-8, so text must not be
    // refused for failing to decode as UTF-8.
    QTest::newRow("Windows-1252 list") << "alt.txt" << QByteArray("C:\\M\xfasica\\a.mp3\r\n")
                                       << StartupFileKind::ListOrSearch;
    QTest::newRow("empty file") << "empty" << QByteArray() << StartupFileKind::ListOrSearch;
    // The length is given because the array would otherwise end at the NUL and hold just "abc": 3
    // + 1 + 3 + 2 = 9 bytes.
    QTest::newRow("bytes with NUL") << "blob.lst" << QByteArray("abc\0def\r\n", 9) << StartupFileKind::NotText;
    // The literal is split after 7f because E is a hex digit and would be read as part of the
    // escape.
    QTest::newRow("an ELF program") << "program" << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)
                                    << StartupFileKind::NotText;
    // There is no NUL here: 8 control bytes out of 12 are enough to refuse the file.
    QTest::newRow("control bytes") << "noise.txt" << QByteArray("\x01\x02\x03\x04\x05\x06 abc\x07\x08")
                                   << StartupFileKind::NotText;
}

void TestStartupFile::otherFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(StartupFileKind, kind);
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFile(path, content));
    QCOMPARE(classifyStartupFile(path), kind);
}

void TestStartupFile::binaryText_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("binary");
    QTest::newRow("empty") << QByteArray() << false;
    // Tab, line ends, form feed, vertical tab and the byte 1A are not held against a text, though
    // they make up 6 of the 11 bytes.
    QTest::newRow("lines and tabs") << QByteArray("a\tb\r\nc\fd\ve\x1a") << false;
    QTest::newRow("escape codes") << QByteArray("\x1b[1mbold\x1b[0m and more text here") << false;
    // One control byte among 30 is tolerated, while the last row has 4 among 7 and counts as
    // binary.
    QTest::newRow("one stray control in text") << QByteArray("twenty-odd characters\x01 of text") << false;
    // A NUL decides alone, however much text surrounds it; the length of 5 keeps it in the array.
    QTest::newRow("a single NUL") << QByteArray("text\0", 5) << true;
    QTest::newRow("many controls") << QByteArray("\x01\x02\x03\x04xyz") << true;
}

void TestStartupFile::binaryText()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, binary);
    QCOMPARE(looksBinary(head), binary);
}

void TestStartupFile::mediaIsAddedAndPlayed()
{
    QString why;
    const QString path = MediaFiles::make(m_dir.path(), QStringLiteral("played"), QStringLiteral("flac"), 0.5, &why);
    if (path.isEmpty())
        QSKIP(qPrintable(why));
    Rig rig;
    rig.open(path);
    QCOMPARE(rig.list.paths(), QStringList{path});
    QCOMPARE(rig.list.SelectedEntry(), 0);
    QCOMPARE(rig.player.fileName(), path);
    // Any state but Stopped will do, so a player that is still loading counts as started.
    QVERIFY(rig.playback.playState() != PlayState::Stopped);
    QVERIFY(rig.processed.isEmpty());
    QVERIFY(rig.messages.boxes.isEmpty());
    // Added, sorted, selected and started: the menus follow once.
    QCOMPARE(rig.checks, 1);
}

void TestStartupFile::binaryFileIsRefusedWithABox()
{
    // What an MP3 looked like to the list reader: bytes, NULs among them, under a name
    // that says nothing.
    QByteArray bytes;
    // As 37 is odd, the products run through all 256 byte values before repeating. The 4096 bytes
    // therefore hold each value 16 times, NUL included, starting with a NUL at i = 0.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 37) & 0xFF));
    const QString path = m_dir.filePath(QStringLiteral("download.bin"));
    QVERIFY(writeFile(path, bytes));
    Rig rig;
    rig.open(path);
    QVERIFY(rig.list.isEmpty());
    QVERIFY(rig.processed.isEmpty());
    // The player was never given a file, so the refusal came before any attempt to play.
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.messages.boxes.size(), 1);
    const RecordingMessageBoxes::Box &box = rig.messages.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Open File"));
    QVERIFY(box.text.contains(path));
    QCOMPARE(box.buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(box.icon, MessageBoxes::Icon::Exclamation);
    // Nothing changed: the menus are in line already.
    QCOMPARE(rig.checks, 0);
}

void TestStartupFile::listGoesToTheListReader()
{
    const QString path = m_dir.filePath(QStringLiteral("saved.m3u"));
    QVERIFY(writeFile(path, "/music/a.ogg\r\n/music/b.opus\r\n"));
    Rig rig;
    rig.open(path);
    QCOMPARE(rig.processed, QStringList{path});
    QVERIFY(rig.messages.boxes.isEmpty());
    // Opening a list fills it but loads nothing into the player.
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.checks, 1);
}

QTEST_MAIN(TestStartupFile)
#include "tst_startupfile.moc"
