#include "trawlex/folderreader.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/posixfolderreader.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What a search shows and adds, in order: "caption:TEXT", "add:PATH", "refused:PATH",
// "box:TEXT", and "event" when an event posted by one of those calls is processed. Every
// call must come on the test's own thread.
struct Log {
    QStringList lines;
    std::thread::id owner = std::this_thread::get_id();
    QObject context;

    void add(const QString &line)
    {
        QVERIFY2(std::this_thread::get_id() == owner, "called from a thread of the search");
        lines << line;
        QMetaObject::invokeMethod(&context, [this] { lines << QStringLiteral("event"); }, Qt::QueuedConnection);
    }
};

class LoggedList final : public trawlex::ResultList {
public:
    LoggedList(Log &log, qsizetype capacity) : m_log(log), m_capacity(capacity) {}
    bool AddItem(const QString &text) override
    {
        const bool fits = m_count < m_capacity;
        m_log.add((fits ? QStringLiteral("add:") : QStringLiteral("refused:")) + text);
        m_count += fits;
        return fits;
    }

private:
    Log &m_log;
    qsizetype m_capacity;
    qsizetype m_count = 0;
};

class LoggedCaption final : public trawlex::StatusCaption {
public:
    explicit LoggedCaption(Log &log) : m_log(log) {}
    void setCaption(const QString &caption) override
    {
        m_log.add(QStringLiteral("caption:") + caption);
        if (onCaption)
            onCaption(caption);
    }
    std::function<void(const QString &)> onCaption;

private:
    Log &m_log;
};

class LoggedMessages final : public trawlex::MessageSink {
public:
    explicit LoggedMessages(Log &log) : m_log(log) {}
    void showMessage(const QString &text) override { m_log.add(QStringLiteral("box:") + text); }

private:
    Log &m_log;
};

// A folder of an in-memory file system. Subfolders are edges to other folders, so links
// (loops and folders reached twice) are edges back or across.
struct Node {
    quint64 inode = 0;
    quint64 device = 1;
    bool pseudo = false;
    int err = 0;
    bool throws = false;
    QStringList files;
    QList<std::pair<QString, int>> folders;
};

// Serves an in-memory file system rooted at "/r" from any number of threads, each read
// taking a random time (the same for the same path and seed), so that folders read
// together come back in random order.
class GraphReader final : public trawlex::FolderReader {
public:
    GraphReader(std::vector<Node> nodes, int maxDelayUs, quint32 seed)
        : m_nodes(std::move(nodes)), m_maxDelayUs(maxDelayUs), m_seed(seed) {}

    int readFolder(const QString &path, trawlex::FolderListing &listing) override
    {
        ++started;
        ActiveCount active(this->active);
        if (m_maxDelayUs > 0) {
            const auto us = (qHash(path, m_seed) % quint32(m_maxDelayUs + 1));
            std::this_thread::sleep_for(std::chrono::microseconds(us));
        }
        const Node *node = find(path);
        if (!node)
            return ENOENT;
        if (node->throws)
            throw std::runtime_error("reader broke at " + path.toStdString());
        if (node->err)
            return node->err;
        trawlex::FolderListing found;
        found.id = {node->device, node->inode};
        found.pseudoFileSystem = node->pseudo;
        for (const auto &[name, target] : node->folders)
            found.folders << name;
        found.files = node->files;
        listing = found;
        return 0;
    }

    // The index of the folder that path leads to, or -1.
    int indexOf(const QString &path) const
    {
        const Node *node = find(path);
        return node ? int(node - &m_nodes.front()) : -1;
    }

    std::atomic<int> started = 0;
    std::atomic<int> active = 0;

private:
    struct ActiveCount {
        explicit ActiveCount(std::atomic<int> &n) : m_n(n) { ++m_n; }
        ~ActiveCount() { --m_n; }
        std::atomic<int> &m_n;
    };

    const Node *find(const QString &path) const
    {
        if (path != u"/r" && !path.startsWith(u"/r/"))
            return nullptr;
        const Node *node = &m_nodes.front();
        for (QStringView name : QStringView(path).mid(2).tokenize(u'/', Qt::SkipEmptyParts)) {
            const auto edge = std::find_if(node->folders.begin(), node->folders.end(),
                                           [name](const auto &e) { return e.first == name; });
            if (edge == node->folders.end())
                return nullptr;
            node = &m_nodes.at(std::size_t(edge->second));
        }
        return node;
    }

    const std::vector<Node> m_nodes;
    const int m_maxDelayUs;
    const quint32 m_seed;
};

// A random file system of about n folders: names that sort differently with and without
// case, hidden folders, failing and pseudo-file-system folders, loops to ancestors and
// folders reachable twice.
std::vector<Node> randomGraph(quint32 seed, int n)
{
    std::mt19937 rng(seed);
    const auto chance = [&rng](int percent) { return int(rng() % 100) < percent; };
    const QStringList folderNames = {"Alpha", "alpha", "beta", "Gamma", ".hidden", "delta", "_x", "Zeta", "zeta2", "Ω"};
    const QStringList fileNames = {"a.mp3", "B.MP3", "c.txt", ".h.mp3", "d.Mp3", "E.wav", "f.mp3", "g.ogg"};
    const int errors[] = {EACCES, EIO, ENOENT};

    std::vector<Node> nodes(static_cast<std::size_t>(n));
    std::vector<int> parentOf(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        Node &node = nodes[std::size_t(i)];
        node.inode = quint64(100 + i);
        for (const QString &file : fileNames) {
            if (chance(40))
                node.files << file;
        }
        if (i == 0)
            continue;
        int parent = int(rng() % quint32(i));
        // Tries a few parents for a free name; the folder stays unreachable otherwise.
        for (int attempt = 0; attempt < 4; ++attempt, parent = int(rng() % quint32(i))) {
            Node &p = nodes[std::size_t(parent)];
            const QString name = folderNames.at(int(rng() % quint32(folderNames.size())));
            if (std::any_of(p.folders.begin(), p.folders.end(), [&name](const auto &e) { return e.first == name; }))
                continue;
            p.folders.append({name, i});
            parentOf[std::size_t(i)] = parent;
            node.device = p.device;
            break;
        }
        if (chance(4))
            node.err = errors[rng() % 3];
        if (chance(4)) {
            node.pseudo = true;
            node.device = 7 + rng() % 2;
        }
    }
    for (int i = 1; i < n; ++i) {
        Node &node = nodes[std::size_t(i)];
        if (chance(5) && parentOf[std::size_t(i)] >= 0)
            node.folders.append({QStringLiteral("up"), parentOf[std::size_t(i)]});
        if (chance(5))
            node.folders.append({QStringLiteral("across"), int(rng() % quint32(n))});
        if (chance(3))
            node.folders.append({QStringLiteral("self"), i});
    }
    return nodes;
}

// Runs one search and returns its log, ending with "threw:WHAT" when it threw.
QStringList search(trawlex::FolderReader &reader, trawlex::ReadAheadOptions options, const QString &start,
                   qsizetype capacity = std::numeric_limits<qsizetype>::max())
{
    Log log;
    LoggedList list(log, capacity);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    trawlex::FS fs(messages, reader, options);
    try {
        fs.SearchFile(list, start, QStringLiteral("*.mp3;*.WAV"), caption);
    } catch (const std::exception &error) {
        log.lines << QStringLiteral("threw:") + QString::fromUtf8(error.what());
    }
    return log.lines;
}

const std::vector<trawlex::ReadAheadOptions> kParallel = {
    {16, 256}, // the player's own
    {3, 1},    // a window that is almost always full
    {8, 5},
};

// The real reader with chosen folders made to fail, safe for several threads.
class FailingReader final : public trawlex::FolderReader {
public:
    explicit FailingReader(QSet<QString> failing) : m_failing(std::move(failing)) {}
    int readFolder(const QString &path, trawlex::FolderListing &listing) override
    {
        return m_failing.contains(path) ? EACCES : m_real.readFolder(path, listing);
    }

private:
    const QSet<QString> m_failing;
    trawlex::PosixFolderReader m_real;
};

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsReadingInTurn_data();
    void sameAsReadingInTurn();
    void sameOnARealTree();
    void stoppingEndsThePoolAtOnce_data();
    void stoppingEndsThePoolAtOnce();
    void readsAheadWithinTheWindow();
};

void TestReadAhead::sameAsReadingInTurn_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("capacity");
    // The folder entered k-th (caption order) throws when read, for k >= 0.
    QTest::addColumn<int>("throwingFolder");

    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("tree %u", seed) << seed << int(20 + seed * 60) << -1 << -1;
    QTest::newRow("list full early") << 11u << 300 << 3 << -1;
    QTest::newRow("list full late") << 12u << 300 << 150 << -1;
    QTest::newRow("reader throws") << 13u << 300 << -1 << 40;
    QTest::newRow("single folder") << 14u << 1 << -1 << -1;
}

void TestReadAhead::sameAsReadingInTurn()
{
    QFETCH(quint32, seed);
    QFETCH(int, folders);
    QFETCH(int, capacity);
    QFETCH(int, throwingFolder);
    std::vector<Node> graph = randomGraph(seed, folders);
    const qsizetype limit = capacity < 0 ? std::numeric_limits<qsizetype>::max() : capacity;
    if (throwingFolder >= 0) {
        GraphReader plain(graph, 0, seed);
        const QStringList captions = search(plain, trawlex::ReadAheadOptions::none(), QStringLiteral("/r"))
                                         .filter(QRegularExpression(QStringLiteral("^caption:Searching /r/")));
        QVERIFY(captions.size() > throwingFolder);
        const int node = plain.indexOf(captions.at(throwingFolder).mid(int(qstrlen("caption:Searching "))));
        QVERIFY(node > 0);
        graph[std::size_t(node)].throws = true;
    }

    GraphReader inTurn(graph, 0, seed);
    const QStringList expected = search(inTurn, trawlex::ReadAheadOptions::none(), QStringLiteral("/r"), limit);
    QVERIFY(expected.size() > 1 || folders == 1);
    if (capacity >= 0)
        QVERIFY(expected.contains("box:You've filled the list box. Abandoning search..."));
    if (throwingFolder >= 0)
        QVERIFY(expected.last().startsWith("threw:reader broke at /r/"));

    for (const trawlex::ReadAheadOptions &options : kParallel) {
        GraphReader ahead(graph, 200, seed);
        const QStringList got = search(ahead, options, QStringLiteral("/r"), limit);
        QCOMPARE(got, expected);
        QCOMPARE(ahead.active.load(), 0);
    }
}

void TestReadAhead::sameOnARealTree()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir r(tmp.path());
    for (const char *folder : {"A/x", "A/Bad/deeper", "b/y", "C/z", ".hid/q", "C/z/w"})
        QVERIFY(r.mkpath(QString::fromLatin1(folder)));
    for (const char *file : {"a.mp3", "A/1.mp3", "A/Bad/2.mp3", "A/Bad/deeper/3.mp3", "b/y/4.MP3", "C/z/5.mp3",
                             "C/z/w/6.mp3", ".hid/q/7.mp3", "b/8.wav"}) {
        QFile f(r.filePath(QString::fromLatin1(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(QStringLiteral(".."), r.filePath("C/z/up")));
    QVERIFY(QFile::link(r.filePath("b"), r.filePath("A/x/tob")));
    QVERIFY(QFile::link(QStringLiteral("."), r.filePath("C/self")));
    const QSet<QString> failing = {r.filePath("A/Bad")};

    FailingReader inTurn(failing);
    const QStringList expected = search(inTurn, trawlex::ReadAheadOptions::none(), tmp.path());
    QVERIFY(expected.contains("box:Permission denied: " + r.filePath("A/Bad")));
    QVERIFY(expected.contains("add:" + r.filePath("b/y/4.MP3")));
    for (const trawlex::ReadAheadOptions &options : kParallel) {
        FailingReader ahead(failing);
        QCOMPARE(search(ahead, options, tmp.path()), expected);
    }
}

void TestReadAhead::stoppingEndsThePoolAtOnce_data()
{
    QTest::addColumn<bool>("hostGoesAway");
    QTest::newRow("the host throws from a caption") << true;
    QTest::newRow("the list fills") << false;
}

// Closing the window mid-search reaches the search as an exception from the caption or
// as a full list; either way the threads stop without reading the rest of the tree, and
// none is still reading once the search has returned.
void TestReadAhead::stoppingEndsThePoolAtOnce()
{
    QFETCH(bool, hostGoesAway);
    const trawlex::ReadAheadOptions options{8, 32};
    const std::vector<Node> graph = [] {
        // 1 + 40 + 40 * 40 folders.
        std::vector<Node> nodes(1 + 40 + 1600);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].inode = i + 1;
            nodes[i].files = {QStringLiteral("t.mp3")};
        }
        for (int a = 0; a < 40; ++a) {
            nodes[0].folders.append({QStringLiteral("a%1").arg(a), 1 + a});
            for (int b = 0; b < 40; ++b)
                nodes[std::size_t(1 + a)].folders.append({QStringLiteral("b%1").arg(b), 41 + a * 40 + b});
        }
        return nodes;
    }();
    GraphReader reader(graph, 1000, 1);

    Log log;
    LoggedList list(log, hostGoesAway ? std::numeric_limits<qsizetype>::max() : 5);
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    int captions = 0;
    if (hostGoesAway) {
        caption.onCaption = [&captions](const QString &) {
            if (++captions == 6)
                throw std::runtime_error("window closed");
        };
    }
    trawlex::FS fs(messages, reader, options);
    bool threw = false;
    try {
        fs.SearchFile(list, QStringLiteral("/r"), QStringLiteral("*.mp3"), caption);
    } catch (const std::runtime_error &) {
        threw = true;
    }
    QCOMPARE(threw, hostGoesAway);
    QCOMPARE(reader.active.load(), 0);
    const int readsAtReturn = reader.started.load();
    // The walk had entered a handful of folders; the pool may have had a window's worth
    // read or begun beyond them, and nothing more.
    QVERIFY2(readsAtReturn <= 10 + options.window + options.threads, qPrintable(QString::number(readsAtReturn)));
    // What is still queued is dropped with the search, not read later.
    std::this_thread::yield();
    QCOMPARE(reader.started.load(), readsAtReturn);
}

// However large the tree, the pool keeps at most a window of folders read beyond the
// one the walk is at.
void TestReadAhead::readsAheadWithinTheWindow()
{
    const trawlex::ReadAheadOptions options{6, 12};
    std::vector<Node> graph(4000);
    for (std::size_t i = 0; i < graph.size(); ++i) {
        graph[i].inode = i + 1;
        // A tree where each folder holds the next four: wide and deep.
        for (std::size_t c = 4 * i + 1; c <= 4 * i + 4 && c < graph.size(); ++c)
            graph[i].folders.append({QStringLiteral("f%1").arg(c), int(c)});
    }
    GraphReader reader(graph, 0, 1);

    Log log;
    LoggedList list(log, std::numeric_limits<qsizetype>::max());
    LoggedCaption caption(log);
    LoggedMessages messages(log);
    QSet<QString> shown;
    int worst = 0;
    caption.onCaption = [&](const QString &text) {
        shown.insert(text);
        worst = std::max(worst, reader.started.load() - int(shown.size()));
    };
    trawlex::FS fs(messages, reader, options);
    fs.SearchFile(list, QStringLiteral("/r"), QStringLiteral("*"), caption);

    QCOMPARE(reader.started.load(), int(graph.size()));
    QVERIFY2(worst <= options.window + options.threads + 1, qPrintable(QString::number(worst)));
    QVERIFY2(worst > 1, "nothing was read ahead");
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
