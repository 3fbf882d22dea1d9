/*
 * Checks the exact bytes lists are written with, the filter strings given to file dialogs, and the
 * replacing of a file on disk. The formatting functions are called directly with literal input.
 * The dialog test uses a fake that gives queued answers in order, and its steps build on each
 * other because the chosen type carries over from one dialog to the next. The disk tests each work
 * in a temporary folder of their own and use POSIX calls for modes and pipes. AtomicFile::replace
 * returns an empty optional on success and otherwise an error number with its description.
 */
#include "fakes/fakefiledialog.h"
#include "logic/listfiles/atomicfile.h"
#include "logic/listfiles/listfileformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

using namespace kiro;
using kiro::test::FakeFileDialog;

namespace {

// The marker text keeps a file that cannot be opened from looking like an empty one in a
// comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Creates the file or empties an existing one first. A write that took fewer bytes than given
// counts as failed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// There are no members and no init(): every test makes what it needs, so the tests do not depend
// on their order.
class TestListFileFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durationText_data();
    void durationText();
    void plainListBytes();
    void durationLineBytes();
    void filters();
    void sharedFileTypePosition();
    void atomicReplaceWritesAndKeepsModeAndLink();
    void atomicReplaceFailures_data();
    void atomicReplaceFailures();
    void atomicReplaceWritesIntoPipe();
};

// Seconds are rounded to the nearest whole number, with exact halves going to the even neighbour.
// The hours part appears only from 3600 on and may grow past two digits.
void TestListFileFormat::durationText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.5 rounds down to even") << 2.5 << "00:02";
    QTest::newRow("3.5 rounds up to even") << 3.5 << "00:04";
    QTest::newRow("65") << 65.0 << "01:05";
    QTest::newRow("3599, no hours") << 3599.0 << "59:59";
    QTest::newRow("3600, hours appear") << 3600.0 << "01:00:00";
    QTest::newRow("360000, three-digit hours") << 360000.0 << "100:00:00";
    QTest::newRow("zero") << 0.0 << "00:00";
    // This row and the next sit on either side of 0.5, so they pin plain rounding apart from the
    // rule for exact halves.
    QTest::newRow("just under a half") << 0.4999 << "00:00";
    QTest::newRow("just over a half") << 0.5001 << "00:01";
    // Rounding has to come before the split into hours and minutes: 3599.5 lies between 3599 and
    // the even 3600, so it becomes a full hour and not 59:60.
    QTest::newRow("3599.5 rounds to the hour") << 3599.5 << "01:00:00";
    QTest::newRow("a short file") << 0.3 << "00:00";
    QTest::newRow("negative") << -4.0 << "00:00";
    // Not a number fails every ordinary comparison, so a mere test for less than zero would not
    // catch it.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
}

void TestListFileFormat::durationText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ListFileFormat::durationText(seconds), text);
}

// Every entry is followed by CR LF, the last one too, and an empty path still takes up a line.
// Text is written as UTF-8 without a byte order mark.
void TestListFileFormat::plainListBytes()
{
    const QStringList paths = {QStringLiteral("/music/a.mp3"), QStringLiteral("/Müsik/b c.wav"), QString(),
                               QStringLiteral("#EXTINF:1,x")};
    // The letter ü is the two bytes c3 bc. A hex escape in C++ runs on through all following hex
    // digits; the s after bc is not one, so the literal needs no split.
    QCOMPARE(ListFileFormat::plainList(paths),
             QByteArray("/music/a.mp3\r\n/M\xc3\xbcsik/b c.wav\r\n\r\n#EXTINF:1,x\r\n"));
    // No entries give no bytes at all, not a lone line end.
    QCOMPARE(ListFileFormat::plainList({}), QByteArray());
}

void TestListFileFormat::durationLineBytes()
{
    QCOMPARE(ListFileFormat::durationLine(QStringLiteral("/m/é.mp3"), 3600.0),
             QByteArray("/m/\xc3\xa9.mp3\t01:00:00\r\n"));
    // The fraction is rounded away: 65.2 becomes 65 seconds, one minute and five.
    QCOMPARE(ListFileFormat::durationLine(QStringLiteral("x"), 65.2), QByteArray("x\t01:05\r\n"));
}

// A filter is a row of description and pattern pairs, all separated by |. Both the raw text and
// what parseFilter makes of it are checked.
void TestListFileFormat::filters()
{
    QCOMPARE(ListFileFormat::saveFilter(),
             QStringLiteral("M3U Playlist (*.m3u)|*.m3u|List (*.lst)|*.lst|Tab Separated Values (*.tsv)|*.tsv|"
                            "All files (*.*)|*.*"));
    QCOMPARE(ListFileFormat::loadFilter(),
             QStringLiteral("M3U Playlist (*.m3u)|*.m3u|List (*.lst)|*.lst|Text Document (*.txt)|*.txt|"
                            "All files (*.*)|*.*"));
    const QList<FileDialog::FileType> save = FileDialog::parseFilter(ListFileFormat::saveFilter());
    QCOMPARE(save.size(), 4);
    // Dialog positions count from 1 and the parsed list from 0. The tab separated type is the
    // third pair, so position 3 is found at index 2.
    QCOMPARE(save.at(ListFileFormat::DurationListPosition - 1).description,
             QStringLiteral("Tab Separated Values (*.tsv)"));

    const QList<FileDialog::FileType> media = FileDialog::parseFilter(ListFileFormat::mediaFilter());
    // One entry for all media, nine older types, seven newer ones and the closing entry for all
    // files make 18.
    QCOMPARE(media.size(), 18);
    // Some patterns, such as *.snd and *.mid, occur twice. The repeats belong to the expected
    // text, and parsing must keep them.
    const QString allMedia = QStringLiteral(
        "*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mid;*.rmi;*.mp2;*.mp3;"
        "*.m3u;*.ra;*.ram;*.ra;*.ram;*.rm;*.rmm;*.rm;*.rmm;*.asf;*.wm;*.wma;*.wmv;"
        "*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.mp4;*.m4b;*.wv;*.mka;*.webm");
    QCOMPARE(media.at(0).description, QStringLiteral("All Media Types (") + allMedia + QLatin1Char(')'));
    QCOMPARE(media.at(0).patterns.join(QLatin1Char(';')), allMedia);
    QCOMPARE(media.at(3).description, QStringLiteral("MIDI Sequence (*.mid;*.rmi)"));
    QCOMPARE(media.at(3).patterns, QStringList({QStringLiteral("*.mid"), QStringLiteral("*.rmi")}));
    QCOMPARE(media.at(9).description, QStringLiteral("Windows Media Audio file (*.asf;*.wm;*.wma;*.wmv)"));
    // The newer types, one entry each, between the older ones and "All files".
    const QStringList newer = {"FLAC (*.flac)", "Ogg Vorbis (*.ogg;*.oga)", "Opus (*.opus)",
                               "MPEG-4 Audio (*.m4a;*.aac;*.mp4;*.m4b)", "WavPack (*.wv)", "Matroska Audio (*.mka)",
                               "WebM (*.webm)"};
    for (int i = 0; i < newer.size(); ++i)
        QCOMPARE(media.at(10 + i).description, newer.at(i));
    QCOMPARE(media.at(11).patterns, QStringList({QStringLiteral("*.ogg"), QStringLiteral("*.oga")}));
    QCOMPARE(media.at(17).description, QStringLiteral("All files (*.*)"));
    QCOMPARE(media.at(17).patterns, QStringList{QStringLiteral("*.*")});

    // An empty filter offers no types, and a description left without a pattern is dropped: three
    // parts give one pair.
    QVERIFY(FileDialog::parseFilter(QString()).isEmpty());
    QCOMPARE(FileDialog::parseFilter(QStringLiteral("A|*.a|Dangling")).size(), 1);
}

// One dialog object serves several callers, so its type position outlives each use, even when the
// next filter has other types at that position.
void TestListFileFormat::sharedFileTypePosition()
{
    FakeFileDialog fle;
    QCOMPARE(fle.filterIndex(), 1);

    // A confirmed use picks type 3; the next caller, with another filter, is offered 3.
    fle.answers = {FakeFileDialog::choose(QStringLiteral("/x/list.tsv"), 3), FakeFileDialog::cancel(),
                   FakeFileDialog::choose(QStringLiteral("/x/a.wav"))};
    // A name left from earlier must not be offered: the dialog recorded below was shown with an
    // empty one.
    fle.setFileName(QStringLiteral("left over"));
    QCOMPARE(fle.askSave(QStringLiteral("Save List"), ListFileFormat::saveFilter()),
             std::optional<QString>(QStringLiteral("/x/list.tsv")));
    QCOMPARE(fle.filterIndex(), 3);
    QCOMPARE(fle.shown.at(0).fileName, QString());
    // What is recorded is the position on opening, 1, not the 3 that was picked in this dialog.
    QCOMPARE(fle.shown.at(0).offeredType, 1);
    QCOMPARE(fle.shown.at(0).mode, FileDialog::Mode::Save);

    // Cancel keeps the position and the last chosen name.
    QCOMPARE(fle.askOpen(QStringLiteral("Add File"), ListFileFormat::mediaFilter()), std::nullopt);
    QCOMPARE(fle.shown.at(1).offeredType, 3);
    QCOMPARE(fle.shown.at(1).title, QStringLiteral("Add File"));
    QCOMPARE(fle.shown.at(1).mode, FileDialog::Mode::Open);
    QCOMPARE(fle.filterIndex(), 3);

    // Confirming without choosing another type keeps it too.
    QVERIFY(fle.askOpen(QStringLiteral("Load List"), ListFileFormat::loadFilter()).has_value());
    QCOMPARE(fle.shown.at(2).offeredType, 3);
    QCOMPARE(fle.filterIndex(), 3);
    // The name comes from the last confirmed dialog; the cancel in between did not clear it.
    QCOMPARE(fle.fileName(), QStringLiteral("/x/a.wav"));
}

// The steps share one target: it is created, then replaced under a set mode, then replaced through
// a symbolic link.
void TestListFileFormat::atomicReplaceWritesAndKeepsModeAndLink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("list.m3u"));

    QCOMPARE(AtomicFile::replace(target, "new\r\n").has_value(), false);
    QCOMPARE(contents(target), QByteArray("new\r\n"));

    // The mode is set explicitly, so a replacement that merely got default permissions would be
    // noticed.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    QCOMPARE(AtomicFile::replace(target, "shorter").has_value(), false);
    QCOMPARE(contents(target), QByteArray("shorter"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(target).constData(), &info) == 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    QCOMPARE(int(info.st_mode & 07777), 0640);

    const QString link = dir.filePath(QStringLiteral("link.m3u"));
    QVERIFY(QFile::link(target, link));
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the target old; the next two checks rule that out.
    QCOMPARE(AtomicFile::replace(link, "through the link").has_value(), false);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(target), QByteArray("through the link"));

    // Nothing but the target is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TestListFileFormat::atomicReplaceFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("folder missing") << "missing/list.m3u" << 76 << "Path not found";
    // A regular file in the place of a folder is reported just like a folder that does not exist.
    QTest::newRow("folder is a regular file") << "plain.txt/list.m3u" << 76 << "Path not found";
    QTest::newRow("target is a folder") << "sub" << 75 << "Path/File access error";
    QTest::newRow("empty name") << "" << 52 << "Bad file name or number";
}

void TestListFileFormat::atomicReplaceFailures()
{
    QFETCH(QString, relative);
    QFETCH(int, number);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain.txt")), "keep"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    // The empty name is passed on as it is, because joined to the folder it would name the folder
    // itself.
    const QString target = relative.isEmpty() ? QString() : dir.filePath(relative);
    const auto failure = AtomicFile::replace(target, "bytes");
    QVERIFY(failure.has_value());
    QCOMPARE(failure->number, number);
    QCOMPARE(failure->description, description);
    QCOMPARE(contents(dir.filePath(QStringLiteral("plain.txt"))), QByteArray("keep"));
    // Folders are not listed, so sub does not appear. Any temporary file left by a failed
    // replacement would.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("plain.txt")});
}

// A pipe stays a pipe: one with a reader gets the bytes, one without fails at once
// instead of holding the program up.
void TestListFileFormat::atomicReplaceWritesIntoPipe()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe.m3u")));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);

    // Opening a pipe for writing normally waits until somebody reads. Nobody does here, so a
    // waiting open would hang the test.
    const auto failure = AtomicFile::replace(QFile::decodeName(pipe), "nobody reads");
    QVERIFY(failure.has_value());
    QCOMPARE(failure->number, 75);

    // Without O_NONBLOCK this open would itself wait for a writer, which the same thread only
    // starts afterwards.
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QCOMPARE(AtomicFile::replace(QFile::decodeName(pipe), "read\r\n").has_value(), false);
    // Filled with zeros and larger than the six bytes expected, so the text is terminated when it
    // becomes a QByteArray.
    char buffer[16] = {};
    QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(6));
    ::close(reader);
    QCOMPARE(QByteArray(buffer), QByteArray("read\r\n"));

    struct stat info {};
    // Looks at the path itself: a replacement by renaming would have left a regular file here.
    QVERIFY(::lstat(pipe.constData(), &info) == 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    // QDir leaves pipes out unless System is asked for.
    QCOMPARE(QDir(dir.path()).entryList(QDir::System | QDir::Hidden | QDir::Files).size(), 1);
}

QTEST_MAIN(TestListFileFormat)
#include "tst_listfileformat.moc"
