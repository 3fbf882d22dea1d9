#include "trawlex/error.h"
#include "trawlex/folderreader.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/posixfolderreader.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <iterator>
#include <limits>
#include <stop_token>

#include <sys/stat.h>

namespace {

// Everything the search does to the outside world, in order, as one log:
// "read:PATH", "event", "caption:TEXT", "add:PATH", "refused:PATH", "box:TEXT".
using Log = QStringList;

// A list with limited room. A refusal is logged but not stored, so a test can tell an entry that
// was tried and turned down from one that never came.
class LoggedList final : public trawlex::ResultList {
public:
    LoggedList(Log &log, qsizetype capacity = std::numeric_limits<qsizetype>::max())
        : m_log(log), m_capacity(capacity) {}

    bool AddItem(const QString &text) override
    {
        // The check comes before the append, so the capacity is the number of entries taken: with
        // 1, the first entry finds size 0 and goes in, the second finds size 1 and is refused.
        // With 0 the very first is refused.
        if (items.size() >= m_capacity) {
            m_log << QStringLiteral("refused:") + text;
            return false;
        }
        m_log << QStringLiteral("add:") + text;
        items << text;
        return true;
    }

    QStringList items;

private:
    Log &m_log;
    qsizetype m_capacity;
};

class LoggedCaption final : public trawlex::StatusCaption {
public:
    explicit LoggedCaption(Log &log) : m_log(log) {}
    void setCaption(const QString &caption) override
    {
        m_log << QStringLiteral("caption:") + caption;
        text = caption;
    }
    // A text that no search caption has, so a caption never touched can be told from one that was
    // set and then put back.
    QString text = QStringLiteral("before");

private:
    Log &m_log;
};

class LoggedMessages final : public trawlex::MessageSink {
public:
    explicit LoggedMessages(Log &log) : m_log(log) {}
    void showMessage(const QString &text) override
    {
        m_log << QStringLiteral("box:") + text;
        shown << text;
    }
    QStringList shown;

private:
    Log &m_log;
};

// The real reader, with chosen folders made to fail or served from memory, and a
// queued event posted at each read so the test sees when events get processed.
class ScriptedReader final : public trawlex::FolderReader {
public:
    explicit ScriptedReader(Log &log) : m_log(log) {}

    // A folder that then fails still shows up as read, because the log entry comes first. An
    // injected failure wins over a served listing, and a path found in neither goes to the disk.
    // Paths are looked up as exact strings, so a key must be spelled just as the search builds it.
    int readFolder(const QString &path, trawlex::FolderListing &listing) override
    {
        m_log << QStringLiteral("read:") + path;
        Log *log = &m_log;
        // Queued on purpose: a direct call would log "event" at once. This way the entry appears
        // only when the search lets pending events run, and its place in the log shows when that
        // was.
        QMetaObject::invokeMethod(&m_context, [log] { *log << QStringLiteral("event"); }, Qt::QueuedConnection);
        // The error number goes back with the listing left as it came in.
        if (failures.contains(path))
            return failures.value(path);
        if (served.contains(path)) {
            listing = served.value(path);
            return 0;
        }
        return m_real.readFolder(path, listing);
    }

    QHash<QString, int> failures;
    QHash<QString, trawlex::FolderListing> served;

private:
    Log &m_log;
    trawlex::PosixFolderReader m_real;
    // Events still pending when the reader goes are dropped with it.
    QObject m_context;
};

// Makes a folder that exists only in memory. Device and inode together form its id, so two
// listings that should count as different folders need different pairs; a differing device marks
// another file system.
trawlex::FolderListing listing(quint64 inode, const QStringList &folders, const QStringList &files,
                               bool pseudo = false, quint64 device = 1)
{
    trawlex::FolderListing l;
    l.id = {device, inode};
    l.folders = folders;
    l.files = files;
    l.pseudoFileSystem = pseudo;
    return l;
}

// Builds entries under root: "dir/" a folder, "file" an empty file (parents made as
// needed), "link -> target" a symbolic link, "fifo:name" a named pipe.
bool makeTree(const QString &root, const QStringList &entries)
{
    const QDir dir(root);
    for (const QString &entry : entries) {
        if (entry.contains(QStringLiteral(" -> "))) {
            // The left part is the link, the right part its target. The target is stored as
            // written and resolves from the folder holding the link: "r/a/one -> ../shared" points
            // to r/shared. This branch makes no parent folders, so an entry that creates them must
            // come earlier in the list.
            const QStringList parts = entry.split(QStringLiteral(" -> "));
            if (!QFile::link(parts.at(1), dir.filePath(parts.at(0))))
                return false;
        } else if (entry.startsWith(QStringLiteral("fifo:"))) {
            // mid(5) cuts off "fifo:". As with links, the parent folder must exist already.
            if (::mkfifo(QFile::encodeName(dir.filePath(entry.mid(5))).constData(), 0600) != 0)
                return false;
        } else if (entry.endsWith(u'/')) {
            if (!dir.mkpath(entry))
                return false;
        } else {
            const QString path = dir.filePath(entry);
            QFile file(path);
            // Opening for writing is what creates the empty file; it is closed when the QFile goes
            // out of scope.
            if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

QStringList prefixed(const QString &root, const QStringList &relative)
{
    QStringList result;
    // An empty relative name stands for the root itself and gets no trailing separator.
    for (const QString &r : relative)
        result << (r.isEmpty() ? root : root + u'/' + r);
    return result;
}

} // namespace

class TestFS : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walkOrderCaptionsAndEvents();
    void results_data();
    void results();
    void rootGetsNoSecondSeparator();
    void pseudoFileSystemsAreNotEntered();
    void procLeadsNowhereElse();
    void fullListStopsEverything_data();
    void fullListStopsEverything();
    void addItemsTakesWhatTheListTakes_data();
    void addItemsTakesWhatTheListTakes();
    void failingSubfolderIsSkipped_data();
    void failingSubfolderIsSkipped();
    void startFolderFailure_data();
    void startFolderFailure();
    void realReaderKnowsPseudoFileSystems();
};

// Pins down the whole sequence of one search, where the other tests look at parts of it.
void TestFS::walkOrderCaptionsAndEvents()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString m = tmp.path() + QStringLiteral("/Music");
    QVERIFY(makeTree(m, {"a.mp3", "b.mp3", "Jazz/j.mp3", "Rock/r.mp3"}));

    Log log;
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    ScriptedReader reader(log);
    trawlex::FS fs(messages, reader);
    fs.SearchFile(list, m, QStringLiteral("*.mp3"), caption);

    const QString s = QStringLiteral("caption:Searching ");
    // Subfolders come in descending order, Rock before Jazz, and ahead of the start folder's own
    // files, which ascend. A subfolder is read first, then the caption names the parent, then the
    // subfolder; events run after that and before its files are added. At the end the caption goes
    // back to the parent.
    const Log expected = {
        "read:" + m, "event",
        "read:" + m + "/Rock", s + m, s + m + "/Rock", "event", "add:" + m + "/Rock/r.mp3", s + m,
        "read:" + m + "/Jazz", s + m, s + m + "/Jazz", "event", "add:" + m + "/Jazz/j.mp3", s + m,
        "add:" + m + "/a.mp3", "add:" + m + "/b.mp3",
    };
    QCOMPARE(log, expected);
}

void TestFS::results_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("expected");
    // "before" when the caption must stay untouched, else the folder it names last.
    QTest::addColumn<QString>("lastCaption");

    // By character code, "alpha" would sort after "Beta" and "A.mp3" before "_x.mp3". The
    // underscore also tells how case is folded: it lies between the capitals and the small
    // letters, so comparing in upper case would put "_x.mp3" last.
    QTest::newRow("names compared without case")
        << QStringList{"b.mp3", "A.mp3", "_x.mp3", "c.MP3", "readme.txt", "gamma/g.mp3", "Beta/b.mp3", "alpha/a.mp3"}
        << "" << "*.mp3"
        << QStringList{"gamma/g.mp3", "Beta/b.mp3", "alpha/a.mp3", "_x.mp3", "A.mp3", "b.mp3", "c.MP3"} << "";
    // both.mid.rmi fits two patterns and *.MID repeats the first, yet each file is listed once, in
    // one sorted run and not grouped by pattern.
    QTest::newRow("several patterns make one run per folder")
        << QStringList{"c.mid", "b.rmi", "a.mid", "d.wav", "both.mid.rmi"} << "" << "*.mid;*.rmi;*.MID"
        << QStringList{"a.mid", "b.rmi", "both.mid.rmi", "c.mid"} << "before";
    QTest::newRow("no subfolders leaves the caption")
        << QStringList{"x.mp3"} << "" << "*.mp3" << QStringList{"x.mp3"} << "before";
    // An empty last caption means the root: the subfolders were entered, and the caption came back
    // to the start folder.
    QTest::newRow("subfolders but nothing matches")
        << QStringList{"a/b/c.txt", "d/"} << "" << "*.mp3" << QStringList{} << "";
    // The subfolder is still entered, as the changed caption shows, though no name can match.
    QTest::newRow("empty pattern list finds nothing")
        << QStringList{"a/x.mp3", "y.mp3"} << "" << "" << QStringList{} << "";
    QTest::newRow("*.* finds names without a dot")
        << QStringList{"README", "x.mp3"} << "" << "*.*" << QStringList{"README", "x.mp3"} << "before";
    // The caption stays "before" because a hidden folder does not count as a subfolder here.
    QTest::newRow("hidden files listed, hidden folders not entered")
        << QStringList{".h.mp3", "v.mp3", ".cache/c.mp3", ".cache/sub/d.mp3"} << "" << "*.mp3"
        << QStringList{".h.mp3", "v.mp3"} << "before";
    // The rule about hidden folders holds for those met on the way, not for the one the caller
    // names; .inner is still left out.
    QTest::newRow("hidden start folder is searched")
        << QStringList{".music/sub/a.mp3", ".music/.inner/b.mp3"} << ".music" << "*.mp3"
        << QStringList{".music/sub/a.mp3"} << ".music";
    // The result must be in/a.mp3 and not in//a.mp3.
    QTest::newRow("trailing separator on the start folder")
        << QStringList{"in/a.mp3"} << "in/" << "*.mp3" << QStringList{"in/a.mp3"} << "before";
    // "back" resolves to top and "self" to sub, both already being searched. Without a check on
    // the folder's identity, a.mp3 would turn up again as top/sub/back/a.mp3, and so on without
    // end.
    QTest::newRow("link loop")
        << QStringList{"top/a.mp3", "top/sub/b.mp3", "top/sub/back -> ..", "top/sub/self -> ."} << "top" << "*.mp3"
        << QStringList{"top/sub/b.mp3", "top/a.mp3"} << "top";
    // Descending order reaches shared before b and a, so the file is listed under its real path
    // and both links are passed over.
    QTest::newRow("folder linked twice is searched once")
        << QStringList{"r/shared/s.mp3", "r/a/", "r/b/", "r/a/one -> ../shared", "r/b/two -> ../shared"} << "r" << "*.mp3"
        << QStringList{"r/shared/s.mp3"} << "r";
    // The dangling link and the pipe both fit *.mp3 and must be left out because of what they are.
    QTest::newRow("links to files are files, other entries are not")
        << QStringList{"r/real.mp3", "r/link.mp3 -> real.mp3", "r/dangling.mp3 -> nowhere.mp3", "fifo:r/pipe.mp3"}
        << "r" << "*.mp3" << QStringList{"r/link.mp3", "r/real.mp3"} << "before";
}

void TestFS::results()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, start);
    QFETCH(QString, patterns);
    QFETCH(QStringList, expected);
    QFETCH(QString, lastCaption);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = tmp.path();
    QVERIFY(makeTree(root, tree));

    Log log;
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    // No reader is handed over here, so these rows run against the folders on disk.
    trawlex::FS fs(messages);
    fs.SearchFile(list, start.isEmpty() ? root : root + u'/' + start, patterns, caption);

    QCOMPARE(list.items, prefixed(root, expected));
    QCOMPARE(messages.shown, QStringList());
    if (lastCaption == u"before") {
        QCOMPARE(caption.text, QStringLiteral("before"));
    } else {
        const QString folder = lastCaption.isEmpty() ? root : root + u'/' + lastCaption;
        QCOMPARE(caption.text, QStringLiteral("Searching ") + folder);
    }
}

void TestFS::rootGetsNoSecondSeparator()
{
    Log log;
    ScriptedReader reader(log);
    // Only "/" and "/Sub" are served. Had the search joined the paths as "//Sub", the lookup would
    // miss and Sub/x.mp3 would not be found.
    reader.served.insert(QStringLiteral("/"), listing(2, {"Sub"}, {"x.mp3"}));
    reader.served.insert(QStringLiteral("/Sub"), listing(3, {}, {"x.mp3"}));
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    trawlex::FS fs(messages, reader);
    fs.SearchFile(list, QStringLiteral("/"), QStringLiteral("*.mp3"), caption);
    QCOMPARE(list.items, QStringList({"/Sub/x.mp3", "/x.mp3"}));
    QCOMPARE(caption.text, QStringLiteral("Searching /"));
}

void TestFS::pseudoFileSystemsAreNotEntered()
{
    Log log;
    ScriptedReader reader(log);
    reader.served.insert(QStringLiteral("/"), listing(2, {"proc", "data"}, {}));
    // The flag is part of the listing, so /proc has to be read before it can be passed over; its
    // a.mp3 must not appear in the first search.
    reader.served.insert(QStringLiteral("/proc"), listing(3, {"1", "bus"}, {"a.mp3"}, true, 2));
    reader.served.insert(QStringLiteral("/proc/1"), listing(4, {}, {"b.mp3"}, true, 2));
    // Device 3 differs from the 2 of /proc, which makes this a second pseudo file system mounted
    // inside it. /proc/1 shares device 2 and is searched when /proc is the start folder.
    reader.served.insert(QStringLiteral("/proc/bus"), listing(5, {}, {"c.mp3"}, true, 3));
    reader.served.insert(QStringLiteral("/data"), listing(5, {}, {"c.mp3"}));
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    trawlex::FS fs(messages, reader);

    fs.SearchFile(list, QStringLiteral("/"), QStringLiteral("*.mp3"), caption);
    QCOMPARE(list.items, QStringList({"/data/c.mp3"}));

    // Asked for by name, such a folder is searched all the same, but not the pseudo file
    // systems mounted inside it.
    list.items.clear();
    fs.SearchFile(list, QStringLiteral("/proc"), QStringLiteral("*.mp3"), caption);
    QCOMPARE(list.items, QStringList({"/proc/1/b.mp3", "/proc/a.mp3"}));
}

// The real /proc as a start folder: no process's folder is listed and no link leads out
// of it (through /proc/self/root every file of the system would be found again).
void TestFS::procLeadsNowhereElse()
{
    Log log;
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    trawlex::FS fs(messages);
    QElapsedTimer timer;
    timer.start();
    // The patterns are bait: process folders hold a file named "status", and a way out through a
    // root link would lead to the system's *.conf files.
    fs.SearchFile(list, QStringLiteral("/proc"), QStringLiteral("status;*.conf;*.mp3"), caption);
    // A walk that strayed into the process folders or out through a link could take very long, so
    // the time is bounded as well.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    static const QRegularExpression process(QStringLiteral("^/proc/[0-9]+/"));
    for (const QString &path : list.items) {
        QVERIFY2(path.startsWith(QLatin1String("/proc/")), qPrintable(path));
        QVERIFY2(!process.match(path).hasMatch(), qPrintable(path));
        QVERIFY2(!path.startsWith(QLatin1String("/proc/self/")), qPrintable(path));
        QVERIFY2(!path.startsWith(QLatin1String("/proc/thread-self/")), qPrintable(path));
    }
}

void TestFS::fullListStopsEverything_data()
{
    QTest::addColumn<int>("capacity");
    QTest::newRow("full at the first entry") << 0;
    QTest::newRow("full inside a subfolder") << 1;
    QTest::newRow("full among the start folder's own files") << 3;
}

void TestFS::fullListStopsEverything()
{
    QFETCH(int, capacity);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString r = tmp.path();
    QVERIFY(makeTree(r, {"z/deep/1.mp3", "z/2.mp3", "y/3.mp3", "x/", "4.mp3", "5.mp3"}));
    // The full order of a search with enough room. The entry at index capacity is the one refused:
    // 0 gives z/deep/1.mp3, 1 gives z/2.mp3, 3 gives 4.mp3. A new row must stay below 5.
    const QStringList order = prefixed(r, {"z/deep/1.mp3", "z/2.mp3", "y/3.mp3", "4.mp3", "5.mp3"});

    Log log;
    LoggedList list(log, capacity);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    ScriptedReader reader(log);
    trawlex::FS fs(messages, reader);
    fs.SearchFile(list, r, QStringLiteral("*.mp3"), caption);

    QCOMPARE(list.items, order.mid(0, capacity));
    QCOMPARE(messages.shown, QStringList{"You've filled the list box. Abandoning search..."});
    // The refused entry and the box end the log: no folder read, entry tried or caption set after.
    QVERIFY(log.size() >= 2);
    QCOMPARE(log.at(log.size() - 2), "refused:" + order.at(capacity));
    // prepend changes the stored message itself, so this line has to come after the comparison of
    // messages.shown.
    QCOMPARE(log.last(), messages.shown.first().prepend("box:"));
}

void TestFS::addItemsTakesWhatTheListTakes_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("stopAfter"); // entries added before the stop is requested; -1 never
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("full");
    QTest::newRow("room for all") << 10 << -1 << 3 << false;
    QTest::newRow("full after one") << 1 << -1 << 1 << true;
    QTest::newRow("full at once") << 0 << -1 << 0 << true;
    QTest::newRow("stopped before the call") << 10 << 0 << 0 << false;
    QTest::newRow("stopped after two") << 10 << 2 << 2 << false;
}

// The batch a walk hands over for a folder's files, taken one by one by a list that
// only knows AddItem: it ends at the first refused or once a stop comes.
void TestFS::addItemsTakesWhatTheListTakes()
{
    QFETCH(int, capacity);
    QFETCH(int, stopAfter);
    Log log;
    LoggedList list(log, capacity);
    std::stop_source stop;
    if (stopAfter == 0)
        stop.request_stop();
    const QString texts[] = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    // A stop that comes while the list takes an entry, as from another thread.
    struct StoppingList final : trawlex::ResultList {
        LoggedList &inner;
        std::stop_source &stop;
        int stopAfter;
        StoppingList(LoggedList &l, std::stop_source &s, int after) : inner(l), stop(s), stopAfter(after) {}
        bool AddItem(const QString &text) override
        {
            const bool added = inner.AddItem(text);
            // The stop is requested after the entry went in, so that entry still counts. With
            // stopAfter 2, /a and /b are taken and /c is not offered. The value -1 can never equal
            // a size.
            if (inner.items.size() == stopAfter)
                stop.request_stop();
            return added;
        }
    } stopping(list, stop, stopAfter);
    // StoppingList overrides AddItem alone, so this runs the batch method inherited from
    // ResultList. A stop ends it without reporting the list as full.
    const trawlex::ResultList::Added added = stopping.AddItems(texts, stop.get_token());
    QTEST(int(added.count), "added");
    QTEST(added.full, "full");
    // The entries taken must be the first ones of the batch, in order, and exactly as many as
    // reported.
    QCOMPARE(list.items, QStringList(std::begin(texts), std::begin(texts) + added.count));
}

void TestFS::failingSubfolderIsSkipped_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("description");
    QTest::newRow("unreadable") << EACCES << "Permission denied";
    QTest::newRow("broken disk") << EIO << "Device I/O error";
    QTest::newRow("removed during the search") << ENOENT << "Path not found";
}

void TestFS::failingSubfolderIsSkipped()
{
    QFETCH(int, err);
    QFETCH(QString, description);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString s = tmp.path();
    // Bad sorts after z and x in descending order, and B's own b.mp3 and folder A come after it,
    // so the expected list shows that the walk goes on past the failure.
    QVERIFY(makeTree(s, {"a.mp3", "A/c.mp3", "B/b.mp3", "B/x/x.mp3", "B/Bad/y.mp3", "B/Bad/deeper/w.mp3", "B/z/z.mp3"}));

    Log log;
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    ScriptedReader reader(log);
    reader.failures.insert(s + QStringLiteral("/B/Bad"), err);
    trawlex::FS fs(messages, reader);
    fs.SearchFile(list, s, QStringLiteral("*.mp3"), caption);

    QCOMPARE(messages.shown, QStringList{description + ": " + s + "/B/Bad"});
    QCOMPARE(list.items, prefixed(s, {"B/z/z.mp3", "B/x/x.mp3", "B/b.mp3", "A/c.mp3", "a.mp3"}));
    QVERIFY(!log.contains("read:" + s + "/B/Bad/deeper"));
    // The box appears while the failing folder's parent is the one shown.
    const qsizetype box = log.indexOf("box:" + messages.shown.first());
    // For a good subfolder the parent's caption is followed by its own. For a failing one the box
    // takes the place of that second caption, so Bad is never named in the caption.
    QCOMPARE(log.at(box - 1), "caption:Searching " + s + "/B");
    QCOMPARE(caption.text, "Searching " + s);
}

void TestFS::startFolderFailure_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("injected");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing" << 0 << 76 << "Path not found";
    QTest::newRow("below a missing folder") << "missing/deeper" << 0 << 76 << "Path not found";
    QTest::newRow("a file") << "file.mp3" << 0 << 76 << "Path not found";
    // Opening a pipe for reading can block until a writer comes, so this row also shows that the
    // search returns.
    QTest::newRow("a named pipe") << "pipe" << 0 << 76 << "Path not found";
    // A marker for an empty path: a plain "" would be joined to the temporary folder and name that
    // existing folder instead.
    QTest::newRow("empty") << "<empty>" << 0 << 76 << "Path not found";
    QTest::newRow("unreadable") << "dir" << EACCES << 70 << "Permission denied";
}

// A failure of the start folder is thrown to the caller, whereas one in a subfolder is shown in a
// box and skipped.
void TestFS::startFolderFailure()
{
    QFETCH(QString, start);
    QFETCH(int, injected);
    QFETCH(int, number);
    QFETCH(QString, description);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(makeTree(tmp.path(), {"file.mp3", "dir/a.mp3", "fifo:pipe"}));
    const QString path = start == u"<empty>" ? QString() : tmp.path() + u'/' + start;

    Log log;
    LoggedList list(log);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    ScriptedReader reader(log);
    // Zero means nothing is injected and the error comes from the real folder reader.
    if (injected)
        reader.failures.insert(path, injected);
    trawlex::FS fs(messages, reader);
    try {
        fs.SearchFile(list, path, QStringLiteral("*"), caption);
        // Reached only if SearchFile returns normally; QFAIL records the failure and leaves the
        // test function.
        QFAIL("no error thrown");
    } catch (const trawlex::Error &error) {
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), description);
        QCOMPARE(QString::fromUtf8(error.what()), description);
    }
    // The error has to come before any visible effect: no entry, no box, and the caption as it
    // was.
    QVERIFY(list.items.isEmpty());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(caption.text, QStringLiteral("before"));
}

void TestFS::realReaderKnowsPseudoFileSystems()
{
    trawlex::PosixFolderReader reader;
    trawlex::FolderListing found;
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QCOMPARE(reader.readFolder(tmp.path(), found), 0);
    QVERIFY(!found.pseudoFileSystem);
    if (reader.readFolder(QStringLiteral("/proc"), found) != 0)
        QSKIP("no /proc here");
    QVERIFY(found.pseudoFileSystem);
    // Its real folders are listed; its links and the folders of processes are not.
    QVERIFY(found.folders.contains(QStringLiteral("sys")));
    QVERIFY(!found.folders.contains(QStringLiteral("self")));
    // This process is running, so its folder surely exists in /proc; its absence from the listing
    // means it was left out on purpose.
    QVERIFY(!found.folders.contains(QString::number(QCoreApplication::applicationPid())));
}

// The main function made here also creates the application object. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFS)
#include "tst_fs.moc"
