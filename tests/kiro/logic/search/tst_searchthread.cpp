// The search run walks on a worker thread: its window's thread stays free for events
// while a slow tree is searched, what the walk shows arrives there in the walk's order,
// a stop ends the run at once with what was shown, and a search file's searches take
// their turns.

#include "fakes/fakebusypointer.h"
#include "fakes/fakequellin.h"
#include "fakes/recordingmessageboxes.h"
#include "interfaces/searchhost.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchahead.h"
#include "logic/search/searchrun.h"
#include "logic/search/searchstate.h"
#include "logic/search/searchstep.h"
#include "logic/search/searchstream.h"

#include "trawlex/folderreader.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/posixfolderreader.h"
#include "trawlex/resultlist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <span>
#include <stop_token>
#include <thread>

using namespace kiro;
using kiro::test::FakeBusyPointer;
using kiro::test::FakeQuellin;
using kiro::test::RecordingMessageBoxes;

Q_DECLARE_METATYPE(kiro::SearchStep)

namespace {

constexpr int kFolders = 24;
constexpr auto kReadDelay = std::chrono::milliseconds(15);

// Everything the search shows, in order: "caption:TEXT", "add:PATH", "box:TEXT".
using Log = QStringList;

// The real reader, slowed down as a network share is, with the folders named "locked"
// unreadable so that the search shows a message in the middle of its walk.
class SlowReader final : public trawlex::FolderReader {
public:
    int readFolder(const QString &path, trawlex::FolderListing &listing) override
    {
        std::this_thread::sleep_for(delay.load());
        ++reads;
        if (path.endsWith(QLatin1String("/locked")))
            return EACCES;
        return m_real.readFolder(path, listing);
    }

    std::atomic<std::chrono::milliseconds> delay{std::chrono::milliseconds(0)};
    std::atomic<int> reads{0};

private:
    trawlex::PosixFolderReader m_real;
};

class LoggedSink final : public trawlex::MessageSink {
public:
    explicit LoggedSink(Log &log) : m_log(log) {}
    void showMessage(const QString &text) override { m_log << QStringLiteral("box:") + text; }

private:
    Log &m_log;
};

class LoggedList final : public trawlex::ResultList {
public:
    explicit LoggedList(Log &log) : m_log(log) {}
    bool AddItem(const QString &text) override
    {
        m_log << QStringLiteral("add:") + text;
        return true;
    }

private:
    Log &m_log;
};

// The main window as the run sees it: logs the captions, with whether it was disabled.
class LoggedHost final : public SearchHost {
public:
    explicit LoggedHost(Log &log) : m_log(log) {}
    void setCaption(const QString &caption) override
    {
        m_log << QStringLiteral("caption:") + caption;
        enabledDuring |= enabled;
        if (onCaption)
            onCaption();
    }
    void setSearchWindowEnabled(bool on) override { enabled = on; }
    void openSearchDialog() override {}
    void clearList() override {}

    bool enabled = true;
    bool enabledDuring = false;
    std::function<void()> onCaption;

private:
    Log &m_log;
};

Log withoutAdds(const Log &log)
{
    Log result;
    for (const QString &line : log) {
        if (!line.startsWith(QLatin1String("add:")))
            result << line;
    }
    return result;
}

QStringList addedPaths(const Log &log)
{
    QStringList result;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("add:")))
            result << line.mid(4);
    }
    return result;
}

// How many paths the reference log adds before its shown-th non-add line.
qsizetype addsBefore(const Log &log, qsizetype shown)
{
    qsizetype adds = 0;
    for (const QString &line : log) {
        if (!line.startsWith(QLatin1String("add:")) && shown-- == 0)
            break;
        adds += line.startsWith(QLatin1String("add:"));
    }
    return adds;
}

} // namespace

class TestSearchThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nextStep_data();
    void nextStep();
    void streamGathersWhatTheWorkerWrote_data();
    void streamGathersWhatTheWorkerWrote();

    void windowAnswersDuringASlowSearch();
    void stopEndsTheRunAtOnceKeepingWhatWasShown();
    void searchFileSearchesTakeTheirTurns_data();
    void searchFileSearchesTakeTheirTurns();
    void destroyedDuringAWalk();
    void walkStartedAheadIsTakenOver_data();
    void walkStartedAheadIsTakenOver();

private:
    SearchRun &run();

    QTemporaryDir m_dir;
    QString m_root;
    Log m_reference;
    SlowReader m_reader;
    Log m_log;
    LoggedSink m_sink{m_log};
    std::unique_ptr<trawlex::FS> m_fs;
    PlayList m_list;
    std::unique_ptr<LoggedHost> m_host;
    SearchState m_search;
    QStringList m_lstRaw;
    FakeQuellin m_quellin;
    RecordingMessageBoxes m_messages;
    FakeBusyPointer m_pointer;
    std::unique_ptr<SearchRun> m_run;
    std::unique_ptr<SearchAhead> m_ahead;
};

void TestSearchThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = QDir(m_dir.path()).canonicalPath();
    QDir root(m_root);
    for (int i = 0; i < kFolders; ++i) {
        const QString folder = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(root.mkpath(folder));
        for (const char *name : {"/a.mp3", "/b.mp3", "/c.txt"}) {
            QFile file(m_root + u'/' + folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QVERIFY(root.mkpath(QStringLiteral("d10/locked")));
    QFile top(m_root + QStringLiteral("/top.mp3"));
    QVERIFY(top.open(QIODevice::WriteOnly));

    // What the same search shows when called directly, folders read at once.
    trawlex::FS direct(m_sink, m_reader);
    LoggedList list(m_reference);
    LoggedHost host(m_reference);
    LoggedSink sink(m_reference);
    direct.SearchFile(list, m_root, QStringLiteral("*.mp3"), host, sink, {});
    QCOMPARE(addedPaths(m_reference).size(), 2 * kFolders + 1);
    QCOMPARE(m_reference.filter(QStringLiteral("box:")).size(), 1);
}

void TestSearchThread::init()
{
    m_log.clear();
    m_reader.delay = kReadDelay;
    m_fs = std::make_unique<trawlex::FS>(m_sink, m_reader);
    m_list.clear();
    m_host = std::make_unique<LoggedHost>(m_log);
    m_search = SearchState();
    m_search.SDir = m_root;
    m_search.Exts = QStringLiteral("*.mp3");
    m_quellin.folders = {m_root};
    m_pointer = FakeBusyPointer();
}

void TestSearchThread::cleanup()
{
    m_run.reset();
    m_ahead.reset();
    m_host.reset();
    m_fs.reset();
}

void TestSearchThread::nextStep_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("timeLeft");
    QTest::addColumn<SearchStep>("step");

    QTest::newRow("an event, time left") << false << true << false << true << SearchStep::Show;
    QTest::newRow("events of an ended walk are shown first") << false << true << true << true << SearchStep::Show;
    QTest::newRow("the slice is used up") << false << true << false << false << SearchStep::Yield;
    QTest::newRow("the slice is used up, walk ended") << false << true << true << false << SearchStep::Yield;
    QTest::newRow("nothing yet") << false << false << false << true << SearchStep::Wait;
    QTest::newRow("nothing yet, slice used up") << false << false << false << false << SearchStep::Wait;
    QTest::newRow("everything shown, walk ended") << false << false << true << true << SearchStep::Finish;
    QTest::newRow("a stop leaves the events unshown") << true << true << false << true << SearchStep::Finish;
    QTest::newRow("a stop with nothing waiting") << true << false << false << false << SearchStep::Finish;
}

void TestSearchThread::nextStep()
{
    QFETCH(bool, stop);
    QFETCH(bool, waiting);
    QFETCH(bool, ended);
    QFETCH(bool, timeLeft);
    QTEST(nextSearchStep(stop, waiting, ended, timeLeft), "step");
}

void TestSearchThread::streamGathersWhatTheWorkerWrote_data()
{
    // What the worker does: "caption:TEXT", "files:N", "box:TEXT", "stop", "end".
    QTest::addColumn<QStringList>("writes");
    // What the window takes: "caption:TEXT", "results:N", "box:TEXT".
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("wakes");

    QTest::newRow("a folder's files make one event with the next")
        << QStringList{"caption:a", "files:2", "files:3", "caption:b", "files:1"}
        << QStringList{"caption:a", "results:5", "caption:b", "results:1"} << 0;
    QTest::newRow("a message between files")
        << QStringList{"files:2", "box:m", "files:1", "end"} << QStringList{"results:2", "box:m", "results:1"} << 1;
    QTest::newRow("nothing added once stopped")
        << QStringList{"files:1", "stop", "files:4", "caption:c"} << QStringList{"results:1", "caption:c"} << 0;
}

// The worker's writes reach the window in order, merged into few events, and only the
// worker's end wakes the window.
void TestSearchThread::streamGathersWhatTheWorkerWrote()
{
    QFETCH(QStringList, writes);
    PlayList list;
    SearchStream stream(list.builder());
    int wakes = 0;
    stream.setWaker([&wakes] { ++wakes; });
    std::stop_source stop;
    int made = 0;
    size_t added = 0;
    for (const QString &write : writes) {
        const QString arg = write.section(u':', 1);
        if (write.startsWith(QLatin1String("caption:"))) {
            stream.setCaption(arg);
        } else if (write.startsWith(QLatin1String("box:"))) {
            stream.showMessage(arg);
        } else if (write.startsWith(QLatin1String("files:"))) {
            QStringList files;
            for (int i = arg.toInt(); i > 0; --i)
                files << QStringLiteral("/t/%1.mp3").arg(made++);
            const trawlex::ResultList::Added result =
                stream.AddItems(std::span<const QString>(files.constData(), size_t(files.size())), stop.get_token());
            QVERIFY(!result.full);
            added += result.count;
        } else if (write == QLatin1String("stop")) {
            stop.request_stop();
        } else if (write == QLatin1String("end")) {
            stream.end();
        }
    }
    std::deque<SearchEvent> taken;
    QCOMPARE(stream.take(taken), writes.contains(QStringLiteral("end")));
    QStringList events;
    for (const SearchEvent &event : taken) {
        switch (event.kind) {
        case SearchEvent::Kind::Caption:
            events << QStringLiteral("caption:") + event.text;
            break;
        case SearchEvent::Kind::Results:
            events << QStringLiteral("results:%1").arg(event.count);
            break;
        case SearchEvent::Kind::Message:
            events << QStringLiteral("box:") + event.text;
            break;
        }
    }
    QTEST(events, "events");
    QTEST(wakes, "wakes");

    // Closed, the stream hands over what was added and takes no more.
    PlayListBuilder built = stream.close(added);
    const QString late[] = {QStringLiteral("/t/late.mp3")};
    QCOMPARE(stream.AddItems(late, {}).count, size_t(1));
    list.insertBuilt(0, std::move(built));
    QCOMPARE(size_t(list.count()), added);
    if (added > 0)
        QCOMPARE(list.Path(0), QStringLiteral("/t/0.mp3"));
}

SearchRun &TestSearchThread::run()
{
    if (!m_run)
        m_run = std::make_unique<SearchRun>(
            SearchRunContext{*m_host, m_list, m_search, m_lstRaw, *m_fs, m_quellin, m_messages, m_pointer,
                             m_ahead.get()});
    return *m_run;
}

// The tree takes about kFolders * kReadDelay to walk; Reload returns long before, and
// a timer on the window's thread keeps its pace until the end. The window sees exactly
// what a direct search shows, in its order.
void TestSearchThread::windowAnswersDuringASlowSearch()
{
    QSignalSpy finished(&run(), &SearchRun::searchFinished);
    // A timer on the window's thread, ticking from before the search starts until its
    // end: how late it comes is how long the window waits to repaint.
    constexpr int kTick = 5;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.elapsed();
    qint64 worstLate = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        worstLate = std::max(worstLate, now - lastTick - kTick);
        lastTick = now;
    });
    ticker.start(kTick);
    qint64 returnedAfter = -1;
    QTimer::singleShot(2 * kTick, this, [&] {
        const qint64 started = clock.elapsed();
        run().Reload(false);
        returnedAfter = clock.elapsed() - started;
        QVERIFY(run().isRunning());
        QVERIFY(!m_host->enabled);
        QCOMPARE(m_pointer.depth, 1);
    });
    QVERIFY(finished.wait(20000));
    ticker.stop();
    qInfo("walk %lld ms, Reload returned after %lld ms, timer at most %lld ms late",
          static_cast<long long>(clock.elapsed()), static_cast<long long>(returnedAfter),
          static_cast<long long>(worstLate));
    QVERIFY(returnedAfter >= 0);
    QVERIFY2(worstLate < 100, qPrintable(QString::number(worstLate)));

    QCOMPARE(withoutAdds(m_log), withoutAdds(m_reference));
    QCOMPARE(m_list.paths(), addedPaths(m_reference));
    QCOMPARE(m_list.SelectedEntry(), 0);
    QVERIFY(!m_host->enabledDuring);
    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);
    QVERIFY(!run().isRunning());
    QCOMPARE(finished.count(), 1);
}

// Stopped half way through the tree, the run ends within a fraction of a second with the
// entries of what the window had shown, and shows nothing more.
void TestSearchThread::stopEndsTheRunAtOnceKeepingWhatWasShown()
{
    QSignalSpy finished(&run(), &SearchRun::searchFinished);
    m_list.appendPaths({QStringLiteral("/old.mp3")});
    run().Reload(false);
    QVERIFY(run().isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(m_log.size() >= m_reference.filter(QStringLiteral("caption:")).size() / 2, 20000);
    QVERIFY(run().isRunning());

    QElapsedTimer clock;
    clock.start();
    run().requestStop();
    QVERIFY(finished.wait(2000));
    const qint64 stoppedAfter = clock.elapsed();
    qInfo("stopped after %lld ms", static_cast<long long>(stoppedAfter));
    QVERIFY2(stoppedAfter < 200, qPrintable(QString::number(stoppedAfter)));

    const Log shown = m_log;
    QCOMPARE(shown, withoutAdds(m_reference).mid(0, shown.size()));
    QVERIFY(shown.size() < withoutAdds(m_reference).size());
    const QStringList found = m_list.paths().mid(0, m_list.count() - 1);
    QCOMPARE(m_list.paths().last(), QStringLiteral("/old.mp3"));
    // Results shown after the last caption but before the next one may be in or out.
    QVERIFY(found.size() >= addsBefore(m_reference, shown.size() - 1));
    QVERIFY(found.size() <= addsBefore(m_reference, shown.size()));
    QCOMPARE(found, addedPaths(m_reference).mid(0, found.size()));
    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);

    // Nothing more reaches the window, and the next search runs in full.
    QTest::qWait(100);
    QCOMPARE(m_log, shown);
    QVERIFY(!run().stopRequested());
    m_reader.delay = std::chrono::milliseconds(0);
    m_list.clear();
    run().Reload(false);
    QTRY_VERIFY(!run().isRunning());
    QCOMPARE(m_list.paths(), addedPaths(m_reference));
}

void TestSearchThread::searchFileSearchesTakeTheirTurns_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("all three searches") << false;
    QTest::newRow("stopped in the first") << true;
}

// A search file starts its next search while the first still walks: each waits for the
// one before, in turn, and what follows them waits for all, unless a stop skips them.
void TestSearchThread::searchFileSearchesTakeTheirTurns()
{
    QFETCH(bool, stop);
    const QString d03 = m_root + QStringLiteral("/d03");
    const QString d07 = m_root + QStringLiteral("/d07");
    m_quellin.folders = {m_root, d03, d07};
    QList<bool> after;
    int finishedSeen = 0;
    connect(&run(), &SearchRun::searchFinished, this, [&] { ++finishedSeen; });
    {
        SearchRun::Batch batch(run());
        run().Reload(false);
        QVERIFY(run().isRunning());
        m_search.SDir = d03;
        run().Reload(false);
        m_search.SDir = m_root + QStringLiteral("/gone");
        run().Reload(false);
        m_search.SDir = d07;
        m_search.Exts = QStringLiteral("a.*");
        run().Reload(false);
        run().whenSearched([&](bool stopped) {
            after << stopped;
            QCOMPARE(finishedSeen, stop ? 1 : 3);
        });
        QVERIFY(after.isEmpty());
        if (stop)
            run().requestStop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(after.size(), 1, 20000);
    QCOMPARE(after.first(), stop);
    QVERIFY(!run().isRunning());
    QVERIFY(!run().stopRequested());
    if (!stop) {
        // Each search's entries go on top of those found before.
        const QStringList expected = QStringList{d07 + "/a.mp3"} + QStringList{d03 + "/a.mp3", d03 + "/b.mp3"}
            + addedPaths(m_reference);
        QCOMPARE(m_list.paths(), expected);
    }
    QCOMPARE(m_pointer.depth, 0);
    QVERIFY(m_host->enabled);

    // With nothing running it comes at once.
    run().whenSearched([&](bool stopped) { after << stopped; });
    QCOMPARE(after.size(), 2);
}

// The window may go while a walk still reads: the walk ends with it.
void TestSearchThread::destroyedDuringAWalk()
{
    run().Reload(false);
    QVERIFY(run().isRunning());
    QElapsedTimer clock;
    clock.start();
    m_run.reset();
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    const int reads = m_reader.reads;
    QTest::qWait(50);
    QCOMPARE(m_reader.reads.load(), reads);
}

// A walk started ahead of the run (a start-up search file's first search, while the
// window is built) is shown by the run that asks for the same search exactly as a walk
// of its own, and the tree is read once; a run that asks for another search walks its
// own, and the walk ahead is stopped.
void TestSearchThread::walkStartedAheadIsTakenOver_data()
{
    QTest::addColumn<QString>("aheadExts");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the same search") << QStringLiteral("*.mp3") << true;
    QTest::newRow("another filter") << QStringLiteral("*.txt") << false;
}

void TestSearchThread::walkStartedAheadIsTakenOver()
{
    QFETCH(QString, aheadExts);
    QFETCH(bool, taken);
    m_reader.delay = std::chrono::milliseconds(2);
    m_reader.reads = 0;
    auto aheadFs = std::make_shared<trawlex::FS>(m_sink, m_reader);
    m_ahead = std::make_unique<SearchAhead>(DescribedSearch{m_root, aheadExts}, m_list.builder(), aheadFs);
    // The window is still being built: the walk ahead gets on meanwhile.
    QTest::qWait(20);
    QVERIFY(m_reader.reads.load() > 0);

    QSignalSpy finished(&run(), &SearchRun::searchFinished);
    run().Reload(false);
    if (run().isRunning())
        QVERIFY(finished.wait(20000));
    QCOMPARE(withoutAdds(m_log), withoutAdds(m_reference));
    QCOMPARE(m_list.paths(), addedPaths(m_reference));
    QCOMPARE(m_list.SelectedEntry(), 0);
    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);

    const int folders = kFolders + 2; // the start folder and d10/locked besides
    m_ahead.reset(); // a walk not taken is stopped and joined here
    if (taken)
        QCOMPARE(m_reader.reads.load(), folders);
    else
        QVERIFY(m_reader.reads.load() > folders);
    // Asked once, it is never asked again.
    SearchAhead once(DescribedSearch{m_root, aheadExts}, m_list.builder(), aheadFs);
    QVERIFY(!once.take(m_root, QStringLiteral("*.ogg")));
    QVERIFY(!once.take(m_root, aheadExts));
}

QTEST_MAIN(TestSearchThread)
#include "tst_searchthread.moc"
