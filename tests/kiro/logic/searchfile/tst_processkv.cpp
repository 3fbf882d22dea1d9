/*
 * Runs ProcessKV over search files and plain lists written to a temporary folder, then checks what
 * is left in the play list, the search state and the key table. files() joins it to the player's
 * own SearchRun and trawlex::FS, with fakes at the edges, so a described search walks the small
 * tree that initTestCase() made. firstSearchOf() is tested apart, on the same kind of file, for
 * the search it reports. Both table-driven tests put "@" and "!" in their rows and swap in the
 * folder and the line ends before writing the file, so a new row needs that notation too.
 */
#include "fakes/fakebusypointer.h"
#include "fakes/fakequellin.h"
#include "fakes/recordingmessageboxes.h"
#include "logic/playlist/playlist.h"
#include "interfaces/searchhost.h"
#include "logic/search/searchrun.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/firstsearch.h"
#include "logic/searchfile/processkv.h"

#include "kv/configfile.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kiro;
using kiro::test::FakeBusyPointer;
using kiro::test::FakeQuellin;
using kiro::test::RecordingMessageBoxes;

namespace {

// Keeps what trawlex::FS reports through it. files() expects nothing here, not even in the row
// whose folder does not exist.
class RecordingSink final : public trawlex::MessageSink {
public:
    void showMessage(const QString &text) override { messages.append(text); }
    QStringList messages;
};

// Stands in for the player's window. Switching the window off and on during a search is fine, so
// just the final state of enabled is checked, while dialogs and clears count calls and must stay
// at 0.
class QuietHost final : public SearchHost {
public:
    void setCaption(const QString &) override {}
    void setSearchWindowEnabled(bool on) override { enabled = on; }
    void openSearchDialog() override { ++dialogs; }
    void clearList() override { ++clears; }

    bool enabled = true;
    int dialogs = 0;
    int clears = 0;
};

// Makes an empty file, which is enough because the searches here go by name. A failing QVERIFY
// returns from this helper alone, though the test is still marked as failed.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// What search.SDir and search.Exts hold once a key they are read from is absent. In the row
// without Filter1, for example, the folder is "@/rock" and the filter is this text.
const QString kNotFound = QStringLiteral("[NOT FOUND]");

} // namespace

// Qt Test calls initTestCase() once at the start. Ahead of a slot such as files() it calls
// files_data() to fill the rows, then runs the slot once per row. The tests share one folder, so
// they write under different file names.
class TestProcessKV : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void files_data();
    void files();
    void missingFile();
    void firstEntrySelectedAfterPlainList();
    void firstSearch_data();
    void firstSearch();
    void firstSearchReadsNoPipeAndNoLongFile();

private:
    // Deletes itself and its contents when the test object goes, so no test has to clean up its
    // files.
    QTemporaryDir m_dir;
    // The folder's path with symbolic links resolved. Expected paths are built on it and compared
    // as text with those the search finds.
    QString m_root;
};

void TestProcessKV::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = QDir(m_dir.path()).canonicalPath();
    QDir root(m_root);
    QVERIFY(root.mkpath(QStringLiteral("rock")));
    QVERIFY(root.mkpath(QStringLiteral("jazz")));
    QVERIFY(root.mkpath(QString::fromUtf8("Müsik mit Leer")));
    // r2 is made before r1, so the expected order r1, r2 is not simply the order of creation.
    // r.wav is there to be left out by "*.mp3".
    touch(m_root + QStringLiteral("/rock/r2.mp3"));
    touch(m_root + QStringLiteral("/rock/r1.mp3"));
    touch(m_root + QStringLiteral("/rock/r.wav"));
    touch(m_root + QStringLiteral("/jazz/j.wav"));
    touch(m_root + QString::fromUtf8("/Müsik mit Leer/ü.mp3"));
}

void TestProcessKV::files_data()
{
    // "@" in the bytes stands for the temporary folder, "!" for a CR LF.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("showMode");      // mode handed to applyShowMode, 0 when not called
    // Whether the key table is empty at the end. It is false in the rows that stop at an
    // incomplete description, and those leave Show unapplied as well.
    QTest::addColumn<bool>("tableEmptied");
    QTest::addColumn<QString>("sdir");       // "" leaves it unchecked
    QTest::addColumn<QString>("exts");

    const QStringList none;
    const QStringList ab{"/old/b.mp3", "/old/a.mp3"};
    const QStringList rockMp3{"@/rock/r1.mp3", "@/rock/r2.mp3"};

    // Old entries are sorted even though no search runs: b, a becomes a, b.
    QTest::newRow("Searches 0 applies Show and sorts")
        << QByteArray("SearchFile=Yes!Searches=0!Show=1!") << ab
        << QStringList{"/old/a.mp3", "/old/b.mp3"} << 1 << true << "" << "";
    // SDir and Exts keep the values of the last search that ran, here number 2.
    QTest::newRow("two searches, the last one's results first")
        << QByteArray("SearchFile=Yes!Searches=2!Search1=@/rock!Filter1=*.mp3!Search2=@/jazz!Filter2=*.wav!Show=3!")
        << none << QStringList{"@/jazz/j.wav", "@/rock/r1.mp3", "@/rock/r2.mp3"} << 3 << true
        << "@/jazz" << "*.wav";
    // The count is taken at its word: Search3 is looked up, is not there and ends the work. What
    // searches 1 and 2 found stays in the list, but Show=1 is not applied and the table keeps its
    // keys.
    QTest::newRow("Searches 3 with two described ends at the third")
        << QByteArray("SearchFile=Yes!Searches=3!Search1=@/rock!Filter1=*.mp3!Search2=@/jazz!Filter2=*.wav!Show=1!")
        << none << QStringList{"@/jazz/j.wav", "@/rock/r1.mp3", "@/rock/r2.mp3"} << 0 << false
        << kNotFound << kNotFound;
    QTest::newRow("Searches missing")
        << QByteArray("SearchFile=Yes!Search1=@/rock!Filter1=*.mp3!Show=1!") << ab << ab << 0 << false
        << kNotFound << kNotFound;
    QTest::newRow("Searches not a number")
        << QByteArray("SearchFile=Yes!Searches=two!Search1=@/rock!Filter1=*.mp3!") << ab << ab << 0 << false
        << kNotFound << kNotFound;
    // A count that cannot be read still leads to one lookup, that of number 0. Here Search0 and
    // Filter0 exist, so the search runs and Show is applied; in the row before they are absent and
    // both fields end as kNotFound.
    QTest::newRow("Searches not a number, search 0 described")
        << QByteArray("SearchFile=Yes!Searches=!Search0=@/rock!Filter0=*.mp3!Show=2!") << none << rockMp3 << 2
        << true << "@/rock" << "*.mp3";
    // The folder is stored although the missing Filter1 keeps the search from running, so SDir is
    // "@/rock" while the list stays empty.
    QTest::newRow("filter missing")
        << QByteArray("SearchFile=Yes!Searches=1!Search1=@/rock!") << none << none << 0 << false
        << "@/rock" << kNotFound;
    // The value must match "Yes" in letter case. A file that fails this is not read as a plain
    // list instead: no line is appended, no search runs and the old entries stay unsorted.
    QTest::newRow("yes in lower case adds nothing")
        << QByteArray("SearchFile=yes!Searches=1!Search1=@/rock!Filter1=*.mp3!") << ab << ab << 0 << true
        << "" << "";
    QTest::newRow("quoted folder")
        << QByteArray("SearchFile=Yes!Searches=1!Search1=\"@/rock\"!Filter1=*.mp3!Show=2!") << none << rockMp3
        << 2 << true << "@/rock" << "*.mp3";
    // Unlike a missing key, a missing folder does not end the work: search 2 still runs and Show=2
    // is applied.
    QTest::newRow("missing folder adds nothing and goes on")
        << QByteArray("SearchFile=Yes!Searches=2!Search1=@/gone!Filter1=*.mp3!Search2=@/jazz!Filter2=*.wav!Show=2!")
        << none << QStringList{"@/jazz/j.wav"} << 2 << true << "@/jazz" << "*.wav";
    // Without a Show key the callback still gets a mode, the one the list already had. files()
    // sets ShowFullPath beforehand, which is the 3 expected here.
    QTest::newRow("no Show keeps the mode and sorts")
        << QByteArray("SearchFile=Yes!Searches=1!Search1=@/rock!Filter1=*.mp3!") << ab
        << QStringList{"/old/a.mp3", "/old/b.mp3", "@/rock/r1.mp3", "@/rock/r2.mp3"} << 3 << true << "" << "";
    // The 7 reaches the callback as it is, neither clamped nor replaced by a default.
    QTest::newRow("Show out of range")
        << QByteArray("SearchFile=Yes!Searches=0!Show=7!") << none << none << 7 << true << "" << "";
    // Also pins that the filter ignores letter case, as "*.MP3" finds ü.mp3.
    QTest::newRow("LF line ends and a UTF-8 folder")
        << QByteArray("SearchFile=Yes\nSearches=1\nSearch1=@/M\xC3\xBCsik mit Leer\nFilter1=*.MP3\nShow=1\n")
        << none << QStringList{QString::fromUtf8("@/Müsik mit Leer/ü.mp3")} << 1 << true << "" << "";
    // A lone FC is ü in Windows-1252 but not valid UTF-8, so the folder is found just when the
    // file is decoded the other way.
    QTest::newRow("Windows-1252 search file")
        << QByteArray("SearchFile=Yes!Searches=1!Search1=@/M\xFCsik mit Leer!Filter1=*.mp3!Show=1!")
        << none << QStringList{QString::fromUtf8("@/Müsik mit Leer/ü.mp3")} << 1 << true << "" << "";

    // A plain list keeps its own order, 2 before 1, behind old entries that are not sorted either,
    // and the show mode is not applied.
    QTest::newRow("plain list appended unsorted")
        << QByteArray("/z/2.mp3!/z/1.mp3!") << ab
        << (ab + QStringList{"/z/2.mp3", "/z/1.mp3"}) << 0 << true << "" << "";
    QTest::newRow("plain list with LF")
        << QByteArray("/z/2.mp3\n/z/1.mp3\n") << none << QStringList{"/z/2.mp3", "/z/1.mp3"} << 0 << true
        << "" << "";
    // Lines go in as they stand. The doubled line end gives an empty entry and "#EXTM3U" becomes
    // an entry too, while the line end that closes the file adds none.
    QTest::newRow("plain list with a blank line and a comment")
        << QByteArray("/z/a.mp3!!#EXTM3U!") << none << QStringList{"/z/a.mp3", "", "#EXTM3U"} << 0 << true
        << "" << "";
    QTest::newRow("plain list in UTF-8")
        << QByteArray("/z/M\xC3\xBCsik.mp3!") << none << QStringList{QString::fromUtf8("/z/Müsik.mp3")} << 0
        << true << "" << "";
    QTest::newRow("plain list in Windows-1252")
        << QByteArray("/z/M\xFCsik.mp3!") << none << QStringList{QString::fromUtf8("/z/Müsik.mp3")} << 0
        << true << "" << "";
    // One decoding holds for the whole file. C3 BC on the first line would be ü in UTF-8, but the
    // lone FC on the last line rules UTF-8 out, so the first line must come out as "Ã¼". The lines
    // must not appear twice, and the entries from before must survive.
    QTest::newRow("plain list that turns out Windows-1252 on its last line")
        << QByteArray("/z/M\xC3\xBCsik.mp3!/z/a.mp3!/z/\xFC.mp3") << ab
        << (ab + QStringList{QString::fromUtf8("/z/MÃ¼sik.mp3"), "/z/a.mp3", QString::fromUtf8("/z/ü.mp3")}) << 0
        << true << "" << "";
    // An "=" in a path must not make the line pass for a key and its value.
    QTest::newRow("plain list whose lines hold =")
        << QByteArray("/z/a=b.mp3!/z/c=d.mp3!") << none << QStringList{"/z/a=b.mp3", "/z/c=d.mp3"} << 0
        << true << "" << "";
    QTest::newRow("empty file") << QByteArray() << ab << ab << 0 << true << "" << "";
}

void TestProcessKV::files()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(int, showMode);
    QFETCH(bool, tableEmptied);
    QFETCH(QString, sdir);
    QFETCH(QString, exts);

    const QByteArray rootBytes = m_root.toUtf8();
    // Line ends go in before the folder, so that a "!" in the folder's own path is not turned into
    // one.
    bytes.replace('!', "\r\n");
    bytes.replace('@', rootBytes);
    for (QStringList *paths : {&before, &after}) {
        for (QString &path : *paths)
            path.replace(QLatin1Char('@'), m_root);
    }
    sdir.replace(QLatin1Char('@'), m_root);

    const QString file = m_dir.filePath(QStringLiteral("input.kiro"));
    {
        // The block's end closes the file, which flushes it before ProcessKV opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
    }

    kv::ConfigFile KV;
    PlayList list;
    list.setShowMode(ShowFullPath);
    list.appendPaths(before);
    // Starting on the last entry gives the later check for entry 0 something to prove: with two
    // old entries the selection has to move from 1 to 0.
    if (!before.isEmpty())
        list.select(list.count() - 1);
    SearchState search;
    QStringList lstRaw;
    QuietHost host;
    RecordingSink sink;
    trawlex::FS fs(sink);
    FakeQuellin quellin;
    // Tells the fake of the three folders that exist; "@/gone" is not among them.
    for (const char *folder : {"/rock", "/jazz", "/Müsik mit Leer"})
        quellin.folders.insert(m_root + QString::fromUtf8(folder));
    RecordingMessageBoxes messages;
    FakeBusyPointer pointer;
    // Shares list and search with the context below, so what Reload() finds shows up in the
    // objects the checks read.
    SearchRun run({host, list, search, lstRaw, fs, quellin, messages, pointer});

    int appliedMode = 0;
    int applyCalls = 0;
    const SearchFileContext context{
        KV, list, search, [&run](bool AskQ) { run.Reload(AskQ); },
        [&](int mode) {
            // Counted as well as recorded, because a second call with the same mode would leave
            // appliedMode unchanged.
            ++applyCalls;
            appliedMode = mode;
            list.setShowMode(mode);
            list.SubDir();
        },
        pointer};

    QCOMPARE(ProcessKV(context, file), ProcessKVResult::Done);

    QCOMPARE(list.paths(), after);
    QCOMPARE(appliedMode, showMode);
    QCOMPARE(applyCalls, showMode ? 1 : 0);
    QCOMPARE(KV.LastIndex() == -1, tableEmptied);
    if (!sdir.isEmpty())
        QCOMPARE(search.SDir, sdir);
    if (!exts.isEmpty())
        QCOMPARE(search.Exts, exts);
    // Rows that stop early are left out, so they do not pin down the selection.
    if (tableEmptied && !list.isEmpty())
        QCOMPARE(list.SelectedEntry(), 0);
    QVERIFY(KV.platformText());
    // Zero means that begins and ends balance. As it would also be zero if the busy pointer were
    // not used, the next check asks for at least one begin.
    QCOMPARE(pointer.depth, 0);
    QVERIFY(pointer.begins >= 1);
    QVERIFY(host.enabled);
    QCOMPARE(host.dialogs, 0);
    QCOMPARE(host.clears, 0);
    QVERIFY(messages.boxes.isEmpty());
    QVERIFY(sink.messages.isEmpty());
}

// A name that does not exist and a folder both give NotFound. The call is not without effect,
// though: the entries stay, but the selection goes from 1 to 0 and the leftover key is cleared.
// The state is checked once, after both calls.
void TestProcessKV::missingFile()
{
    kv::ConfigFile KV;
    KV.WriteValue(QStringLiteral("left"), QStringLiteral("over"));
    PlayList list;
    list.appendPaths({"/a", "/b"});
    list.select(1);
    SearchState search;
    FakeBusyPointer pointer;
    int reloads = 0;
    const SearchFileContext context{KV, list, search, [&](bool) { ++reloads; }, [](int) {}, pointer};

    QCOMPARE(ProcessKV(context, m_dir.filePath(QStringLiteral("missing.m3u"))), ProcessKVResult::NotFound);
    QCOMPARE(ProcessKV(context, m_dir.path()), ProcessKVResult::NotFound);

    QCOMPARE(list.paths(), (QStringList{"/a", "/b"}));
    QCOMPARE(list.SelectedEntry(), 0);
    QCOMPARE(KV.LastIndex(), -1);
    QCOMPARE(reloads, 0);
    QCOMPARE(pointer.depth, 0);
}

// Loads the same list twice. Duplicates are kept, and the selection stays on entry 0 instead of
// following what was appended.
void TestProcessKV::firstEntrySelectedAfterPlainList()
{
    const QString file = m_dir.filePath(QStringLiteral("list.m3u"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("/n/1.mp3\r\n");
    }
    kv::ConfigFile KV;
    PlayList list;
    FakeBusyPointer pointer;
    SearchState search;
    const SearchFileContext context{KV, list, search, [](bool) {}, [](int) {}, pointer};

    QCOMPARE(ProcessKV(context, file), ProcessKVResult::Done);
    QCOMPARE(ProcessKV(context, file), ProcessKVResult::Done);

    QCOMPARE(list.paths(), (QStringList{"/n/1.mp3", "/n/1.mp3"}));
    QCOMPARE(list.SelectedEntry(), 0);
}

// The first search a search file starts, as ProcessKV takes it: the one that the player
// walks ahead while its window is built.
void TestProcessKV::firstSearch_data()
{
    // "@" in the bytes stands for the temporary folder, "!" for a CR LF; an empty folder
    // means no search.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("exts");

    QTest::newRow("two searches: the first")
        << QByteArray("SearchFile=Yes!Searches=2!Search1=@/rock!Filter1=*.mp3!Search2=@/jazz!Filter2=*.wav!")
        << "@/rock" << "*.mp3";
    QTest::newRow("quotes removed") << QByteArray("SearchFile=Yes!Searches=1!Search1=\"@/rock\"!Filter1=*.mp3!")
                                    << "@/rock" << "*.mp3";
    QTest::newRow("no count: search 0")
        << QByteArray("SearchFile=Yes!Searches=!Search0=@/jazz!Filter0=*.wav!") << "@/jazz" << "*.wav";
    // 5000 characters are more than the 4096 bytes Linux allows a path, so search 1 is passed over
    // and search 2 is reported in its place.
    QTest::newRow("a folder too long to be one is skipped")
        << QByteArray("SearchFile=Yes!Searches=2!Search1=@/" + QByteArray(5000, 'x')
                      + "!Filter1=*.mp3!Search2=@/jazz!Filter2=*.wav!")
        << "@/jazz" << "*.wav";
    // A search without its filter gives no result at all, whereas ProcessKV still stores the
    // folder in that case.
    QTest::newRow("filter missing") << QByteArray("SearchFile=Yes!Searches=1!Search1=@/rock!") << "" << "";
    QTest::newRow("no searches") << QByteArray("SearchFile=Yes!Searches=0!Show=1!") << "" << "";
    QTest::newRow("not Yes") << QByteArray("SearchFile=yes!Searches=1!Search1=@/rock!Filter1=*.mp3!") << ""
                             << "";
    QTest::newRow("a plain list") << QByteArray("@/rock/r1.mp3!@/rock/r2.mp3!") << "" << "";
}

void TestProcessKV::firstSearch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, dir);
    QFETCH(QString, exts);
    bytes.replace('@', m_root.toUtf8()).replace("!", "\r\n");
    const QString file = m_root + QStringLiteral("/first.kiro");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    const std::optional<DescribedSearch> first = firstSearchOf(file);
    if (dir.isEmpty()) {
        QVERIFY(!first);
        return;
    }
    QVERIFY(first);
    QCOMPARE(first->dir, QString(dir).replace(QLatin1Char('@'), m_root));
    QCOMPARE(first->exts, exts);
}

// Nothing is read ahead of a pipe (which would block the start) or of a file larger than
// any search file.
void TestProcessKV::firstSearchReadsNoPipeAndNoLongFile()
{
    const QString pipe = m_root + QStringLiteral("/pipe.kiro");
    // Opening a FIFO for reading waits for a writer, and none comes here, so reading the pipe
    // would show as a hang rather than a failed check.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!firstSearchOf(pipe));
    const QString large = m_root + QStringLiteral("/large.kiro");
    QFile out(large);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The description is complete and would give a search by itself, which leaves size as the
    // reason for refusal. The padding alone is as long as the limit, and the description in front
    // puts the file over it.
    QByteArray bytes("SearchFile=Yes\r\nSearches=1\r\nSearch1=" + m_root.toUtf8() + "/rock\r\nFilter1=*.mp3\r\n");
    bytes.append(QByteArray(int(kLargestSearchFileAhead), '#'));
    QCOMPARE(out.write(bytes), bytes.size());
    // QFile buffers its writes; closing brings the file to its full size before firstSearchOf()
    // looks at it.
    out.close();
    QVERIFY(!firstSearchOf(large));
    QVERIFY(!firstSearchOf(m_root + QStringLiteral("/gone.kiro")));
}

QTEST_MAIN(TestProcessKV)
#include "tst_processkv.moc"
