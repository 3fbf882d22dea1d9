// Files that are no list and no table, handed to the reading side as lists or search
// files: pipes, devices, sparse giants, lines of megabytes, lists of too many entries.
// Each must end quickly, with a clear outcome and without taking memory. Big files are
// sparse (ftruncate) in a private folder; no device is ever written.

#include "fakes/fakebusypointer.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingmessageboxes.h"
#include "fakes/recordingplaybackview.h"
#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/loadlistcommand.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/plainlistreader.h"
#include "logic/searchfile/processkv.h"

#include "common/readlimits.h"
#include "kv/configfile.h"
#include "kv/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kiro;
using kiro::test::FakeBusyPointer;
using kiro::test::FakeFileDialog;
using kiro::test::FakeMediaPlayer;
using kiro::test::RecordingMessageBoxes;
using kiro::test::RecordingPlaybackView;

namespace {

constexpr qint64 kGiB = qint64(1) << 30;

// The error number kv throws, 0 for none.
int kvError(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const kv::Error &e) {
        return e.number();
    }
    return 0;
}

// Counts what a reading hands over, keeping nothing.
class CountingSink final : public PlainListReader::LineSink {
public:
    void start(qsizetype) override { lines = 0; }
    void add(QString &&) override { ++lines; }
    qsizetype lines = 0;
};

// Runs `read` on another thread and answers whether it ended within a few seconds. A
// read stuck in the open of the pipe at `fifo` is set free by a writer's open, so a
// failing check never hangs the test.
bool endsSoon(const std::function<void()> &read, const QString &fifo = QString())
{
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    if (!fifo.isEmpty()) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    done.wait();
    return false;
}

// The pieces of the play list and the main window that Load list needs, with the real
// search-file processing behind it.
struct LoadRig {
    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    FakeFileDialog fle;
    RecordingMessageBoxes boxes;
    FakeBusyPointer pointer;
    SearchState search;
    kv::ConfigFile KV;
    int reloads = 0;
    ClearListCommand clear{list, playback};
    LoadListCommand load{list, fle, boxes, [this] { clear.run(); },
                         [this](const QString &path) {
                             const SearchFileContext context{KV, list, search, [this](bool) { ++reloads; },
                                                             [](int) {}, pointer};
                             return ProcessKV(context, path);
                         }};
};

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void loadListOfNoFileSaysNotFound();
    void tooLargeIsRefused_data();
    void tooLargeIsRefused();
    void loadListOfTooLargeSaysSo();
    void tooManyEntries();
    void overlongLinesAreNoEntries_data();
    void overlongLinesAreNoEntries();
    void overlongSearchFolderIsSkipped();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString sparse(const QString &name, qint64 size) const;
    QString write(const QString &name, const QByteArray &bytes) const;

    QTemporaryDir m_dir;
};

void TestHostileFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A reader that still held a device or a giant whole would take the machine's memory
    // before failing; with a ceiling it fails at once instead.
    const rlimit ceiling{std::size_t(16) * std::size_t(kGiB), std::size_t(16) * std::size_t(kGiB)};
    QCOMPARE(::setrlimit(RLIMIT_AS, &ceiling), 0);
#endif
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.m3u")).constData(), 0600), 0);
    QVERIFY(QFile::link(path("pipe.m3u"), path("to-pipe.m3u")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.m3u")));
    QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), path("random.lst")));
}

QString TestHostileFiles::sparse(const QString &name, qint64 size) const
{
    const QString file = path(name);
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return {};
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return sized ? file : QString();
}

QString TestHostileFiles::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void TestHostileFiles::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("pipe") << "pipe.m3u";
    QTest::newRow("link to a pipe") << "to-pipe.m3u";
    QTest::newRow("link to /dev/zero") << "zero.m3u";
    QTest::newRow("link to /dev/urandom") << "random.lst";
}

// kv refuses with 75 and the list reader with not found, neither waiting for a writer
// nor reading a device that never ends; ProcessKV reports not found and adds nothing.
void TestHostileFiles::onlyRegularFilesAreRead()
{
    QFETCH(QString, name);
    const QString file = path(name);
    const QString fifo = path("pipe.m3u");

    kv::ConfigFile table;
    table.setPlatformText(true);
    int error = 0;
    QVERIFY(endsSoon([&] { error = kvError([&] { table.ConfigLoad(file); }); }, fifo));
    QCOMPARE(error, 75);
    QCOMPARE(table.LastIndex(), -1);

    PlainListReader::Outcome outcome = PlainListReader::Outcome::Read;
    CountingSink sink;
    QVERIFY(endsSoon([&] { outcome = PlainListReader::readFile(file, sink); }, fifo));
    QCOMPARE(outcome, PlainListReader::Outcome::NotFound);

    PlayList list;
    list.appendPaths({"/kept.mp3"});
    SearchState search;
    FakeBusyPointer pointer;
    const SearchFileContext context{table, list, search, [](bool) {}, [](int) {}, pointer};
    ProcessKVResult result = ProcessKVResult::Done;
    QVERIFY(endsSoon([&] { result = ProcessKV(context, file); }, fifo));
    QCOMPARE(result, ProcessKVResult::NotFound);
    QCOMPARE(list.paths(), QStringList{"/kept.mp3"});
    QCOMPARE(pointer.depth, 0);
}

void TestHostileFiles::loadListOfNoFileSaysNotFound()
{
    LoadRig rig;
    const QString file = path("pipe.m3u");
    rig.fle.answers = {FakeFileDialog::choose(file)};
    QVERIFY(endsSoon([&] { rig.load.run(); }, file));
    QCOMPARE(rig.boxes.boxes.size(), 1);
    QCOMPARE(rig.boxes.boxes.first().title, QStringLiteral("Load List Error"));
    QCOMPARE(rig.boxes.boxes.first().text, "Could not find file '" + file + "'.");
    QVERIFY(rig.list.isEmpty());
}

void TestHostileFiles::tooLargeIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("one byte past the bound") << tonvella::kMaxTextFileBytes + 1;
    QTest::newRow("20 GiB") << 20 * kGiB;
    QTest::newRow("1 TiB") << 1024 * kGiB;
}

// Refused from the size alone, at once: kv with 7 "Out of memory", the list reader and
// ProcessKV as too large, nothing added.
void TestHostileFiles::tooLargeIsRefused()
{
    QFETCH(qint64, size);
    const QString file = sparse(QStringLiteral("giant.m3u"), size);
    if (file.isEmpty())
        QSKIP("the temporary folder takes no sparse file this large");
    QElapsedTimer timer;
    timer.start();

    kv::ConfigFile table;
    table.setPlatformText(true);
    try {
        table.ConfigLoad(file);
        QFAIL("no error");
    } catch (const kv::Error &e) {
        QCOMPARE(e.number(), 7);
        QCOMPARE(e.description(), QStringLiteral("Out of memory"));
    }
    QCOMPARE(table.LastIndex(), -1);

    CountingSink sink;
    QCOMPARE(PlainListReader::readFile(file, sink), PlainListReader::Outcome::TooLarge);
    QCOMPARE(sink.lines, 0);

    PlayList list;
    SearchState search;
    FakeBusyPointer pointer;
    const SearchFileContext context{table, list, search, [](bool) {}, [](int) {}, pointer};
    QCOMPARE(ProcessKV(context, file), ProcessKVResult::TooLarge);
    QVERIFY(list.isEmpty());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void TestHostileFiles::loadListOfTooLargeSaysSo()
{
    const QString file = sparse(QStringLiteral("giant.lst"), 20 * kGiB);
    if (file.isEmpty())
        QSKIP("the temporary folder takes no sparse file this large");
    LoadRig rig;
    rig.fle.answers = {FakeFileDialog::choose(file)};
    QVERIFY(rig.load.run());
    QCOMPARE(rig.boxes.boxes.size(), 1);
    QCOMPARE(rig.boxes.boxes.first().title, QStringLiteral("Load List Error"));
    QCOMPARE(rig.boxes.boxes.first().text, "The file '" + file + "' is too large to be a play list.");
    QVERIFY(rig.list.isEmpty());
}

// A list holds at most a million entries: one more line refuses the file before any
// entry is made.
void TestHostileFiles::tooManyEntries()
{
    const QByteArray most(tonvella::kMaxListEntries, '\n');
    const std::optional<QStringList> read = PlainListReader::read(write("most.m3u", most));
    QVERIFY(read.has_value());
    QCOMPARE(read->size(), tonvella::kMaxListEntries);

    CountingSink sink;
    QCOMPARE(PlainListReader::readFile(write("more.m3u", most + "\n"), sink), PlainListReader::Outcome::TooLarge);
    QCOMPARE(sink.lines, 0);
}

void TestHostileFiles::overlongLinesAreNoEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    const QByteArray longest(tonvella::kPathMax - 1, 'p');
    const QByteArray tooLong(tonvella::kPathMax, 'p');
    const QByteArray huge(16 << 20, 'x');
    QTest::newRow("the longest path is an entry")
        << ("/a\r\n" + longest + "\r\n/b") << QStringList{"/a", QString::fromLatin1(longest), "/b"};
    QTest::newRow("one byte more is none") << ("/a\r\n" + tooLong + "\r\n/b") << QStringList{"/a", "/b"};
    QTest::newRow("16 MiB line between entries")
        << ("/a\n" + huge + "\n/b\n") << QStringList{"/a", "/b"};
    QTest::newRow("16 MiB last line without an end") << ("/a\n" + huge) << QStringList{"/a"};
    QTest::newRow("blank lines stay entries") << ("\n" + tooLong + "\n\n") << QStringList{"", ""};
    // Windows-1252: each byte from 0x80 takes two bytes in UTF-8.
    const QByteArray accents(tonvella::kPathMax / 2 - 1, '\xE9');
    QTest::newRow("Windows-1252 line that fits in UTF-8")
        << (accents + "\r\n") << QStringList{QString(accents.size(), QChar(0xE9))};
    QTest::newRow("Windows-1252 line too long in UTF-8") << (accents + "\xE9\xE9\r\n/b\r\n") << QStringList{"/b"};
    // The verdict on the encoding still takes the whole file: a skipped line that is
    // no UTF-8 makes every line Windows-1252.
    QTest::newRow("invalid byte in a skipped line")
        << ("/\xC3\xBC\n" + huge + "\xFF" + huge + "\n") << QStringList{QString::fromUtf8("/Ã¼")};
    QTest::newRow("UTF-8 across a skipped line's pieces")
        << ("/\xC3\xBC\n" + QByteArray((1 << 20) - 4, 'x') + "\xE2\x82\xAC" + huge + "\n")
        << QStringList{QString::fromUtf8("/ü")};
}

void TestHostileFiles::overlongLinesAreNoEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QCOMPARE(PlainListReader::parse(bytes), expected);
    const std::optional<QStringList> read = PlainListReader::read(write("long.m3u", bytes));
    QVERIFY(read.has_value());
    QCOMPARE(*read, expected);
}

// A search whose folder is too long for a path is skipped; the others run.
void TestHostileFiles::overlongSearchFolderIsSkipped()
{
    const QByteArray folder = "/" + QByteArray(tonvella::kPathMax, 'd');
    const QString file = write("long.kiro", "SearchFile=Yes\r\nSearches=2\r\nSearch1=" + folder
                                                 + "\r\nFilter1=*.mp3\r\nSearch2=/music\r\nFilter2=*.mp3\r\n");
    kv::ConfigFile table;
    PlayList list;
    SearchState search;
    FakeBusyPointer pointer;
    QStringList searched;
    const SearchFileContext context{table, list, search, [&](bool) { searched.append(search.SDir); },
                                    [](int) {}, pointer};
    QCOMPARE(ProcessKV(context, file), ProcessKVResult::Done);
    QCOMPARE(searched, QStringList{"/music"});
}

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
