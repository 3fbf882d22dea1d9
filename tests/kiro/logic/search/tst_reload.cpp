/*
 * Runs SearchRun::Reload on real files in a temporary folder, with a real PlayList and
 * trawlex::FS, while fakes stand in for the main window, the message boxes, the folder check and
 * the busy pointer. init() builds the files and resets the shared state, run() creates the
 * SearchRun on first use, and cleanup() deletes it before the objects it was built from. Reload
 * does its work before it returns, so results can be compared straight after the call. What
 * happens in the middle of a search is reached through the progress captions: the host's onCaption
 * hook runs test code while the search is still going on.
 */
#include "fakes/fakebusypointer.h"
#include "fakes/fakequellin.h"
#include "fakes/recordingmessageboxes.h"
#include "logic/playlist/playlist.h"
#include "interfaces/searchhost.h"
#include "logic/search/searchrun.h"
#include "logic/search/searchstate.h"

#include "trawlex/fs.h"
#include "trawlex/messagesink.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <stdexcept>

using namespace kiro;
using kiro::test::FakeBusyPointer;
using kiro::test::FakeQuellin;
using kiro::test::RecordingMessageBoxes;
using Answer = kiro::MessageBoxes::Answer;

namespace {

// Keeps the messages the file search reports, so that a test can check that there were none.
class RecordingSink final : public trawlex::MessageSink {
public:
    void showMessage(const QString &text) override { messages.append(text); }
    QStringList messages;
};

// The main window as the search run sees it: records what the run does to it.
class RecordingHost final : public SearchHost {
public:
    explicit RecordingHost(PlayList &list) : m_list(list) {}

    void setCaption(const QString &caption) override
    {
        captions.append(caption);
        // An empty std::function throws when called, so the hook is skipped unless a test has set
        // one.
        if (onCaption)
            onCaption();
    }
    void setSearchWindowEnabled(bool on) override { enabled = on; }
    void openSearchDialog() override { ++dialogs; }
    void clearList() override
    {
        // Counts and really clears, so the tests can check both that the run asked for it and what
        // the list holds afterwards.
        ++clears;
        m_list.clear();
    }
    // What the main window does when the run reports the list filled.
    void CheckMenus()
    {
        ++checkMenus;
        // Thrown inside the slot for listFilled, so the exception reaches Reload from the middle
        // of its own signal.
        if (failCheckMenus)
            throw std::runtime_error("CheckMenus failed");
    }

    QStringList captions;
    std::function<void()> onCaption;
    bool enabled = true;
    int dialogs = 0;
    int clears = 0;
    int checkMenus = 0;
    bool failCheckMenus = false;

private:
    PlayList &m_list;
};

// A stand-in for the main window's close handling while a search runs: the close
// request is put off until the run has finished, then carried out as usual.
class ClosingWindow final : public QWidget {
public:
    explicit ClosingWindow(SearchRun &run) : m_run(run)
    {
        // Queued, so that close() runs from the event loop after Reload has returned and not
        // inside the signal. The flag is reset first, or the end of a later search would close the
        // window again.
        QObject::connect(&run, &SearchRun::searchFinished, this, [this] {
            if (m_closeAfterSearch) {
                m_closeAfterSearch = false;
                close();
            }
        }, Qt::QueuedConnection);
    }

    int closesAccepted = 0;
    int closesDeferred = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event keeps the window open; the flag remembers the request until
        // searchFinished arrives.
        if (m_run.isRunning()) {
            m_closeAfterSearch = true;
            ++closesDeferred;
            event->ignore();
            return;
        }
        ++closesAccepted;
        event->accept();
    }

private:
    SearchRun &m_run;
    bool m_closeAfterSearch = false;
};

void touch(const QString &path)
{
    // Creates an empty file; the QFile destructor closes it. A failed QVERIFY marks the test as
    // failed but returns from this helper alone, not from its caller.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestReload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void missingFolder_data();
    void missingFolder();
    void emptyListSearchesAtOnce();
    void clearFirstQuestion_data();
    void clearFirstQuestion();
    void nothingFoundSelectsFirst();
    void resultsInSearchOrderAndRepeated();
    void windowDisabledOnlyDuringSearch();
    void vanishedFolderEndsCleanly();
    void exceptionRestoresWindowAndPointer();
    void reloadDuringSearchIsIgnored();
    void closeDuringSearchIsDeferred();

private:
    SearchRun &run();
    QStringList paths() const { return m_list->paths(); }

    QTemporaryDir *m_dir = nullptr;
    QString m_root;
    PlayList *m_list = nullptr;
    RecordingHost *m_host = nullptr;
    SearchState m_search;
    QStringList m_lstRaw;
    RecordingSink m_sink;
    trawlex::FS *m_fs = nullptr;
    FakeQuellin m_quellin;
    RecordingMessageBoxes m_messages;
    FakeBusyPointer m_pointer;
    // Null until a test first calls run().
    SearchRun *m_run = nullptr;
};

void TestReload::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Symbolic links in the temporary path are resolved once here, as the tests compare found
    // paths with text built from m_root.
    m_root = QDir(m_dir->path()).canonicalPath();
    // Found in this order: the subfolders' files (from the last subfolder in name
    // order to the first), then the folder's own files.
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("sub")));
    touch(m_root + QStringLiteral("/sub/s.mp3"));
    touch(m_root + QStringLiteral("/x.mp3"));
    touch(m_root + QStringLiteral("/y.mp3"));
    // Does not match *.mp3, so it must not turn up in any result.
    touch(m_root + QStringLiteral("/notes.txt"));

    m_list = new PlayList;
    m_host = new RecordingHost(*m_list);
    // One test object serves all test functions, so members that are not created anew have to be
    // reset by hand.
    m_search = SearchState();
    m_search.SDir = m_root;
    m_search.Exts = QStringLiteral("*.mp3");
    m_lstRaw.clear();
    m_sink.messages.clear();
    m_fs = new trawlex::FS(m_sink);
    // The folder check knows this folder alone, which also drops what an earlier test added.
    m_quellin.folders = {m_root};
    m_messages.answers.clear();
    m_messages.boxes.clear();
    m_pointer = FakeBusyPointer();
}

void TestReload::cleanup()
{
    // The run goes first because it was built from the objects deleted after it. Setting it to
    // null makes run() build a new one for the next test; the other pointers are assigned again in
    // init(). Deleting m_dir removes the files.
    delete m_run;
    m_run = nullptr;
    delete m_fs;
    delete m_host;
    delete m_list;
    delete m_dir;
}

SearchRun &TestReload::run()
{
    if (!m_run) {
        m_run = new SearchRun({*m_host, *m_list, m_search, m_lstRaw, *m_fs, m_quellin, m_messages,
                               m_pointer});
        // Connected directly, so CheckMenus runs within Reload, before it returns. With m_run as
        // context the connection ends with the run.
        QObject::connect(m_run, &SearchRun::listFilled, m_run, [host = m_host] { host->CheckMenus(); });
    }
    return *m_run;
}

void TestReload::missingFolder_data()
{
    QTest::addColumn<bool>("askQ");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("Refresh opens the search dialog") << true << 1;
    QTest::newRow("search file does nothing") << false << 0;
}

void TestReload::missingFolder()
{
    QFETCH(bool, askQ);
    QFETCH(int, dialogs);
    m_search.SDir = m_root + QStringLiteral("/gone");
    // The list is not empty, so a question would appear with askQ set if the folder were not
    // checked first. A missing folder ends Reload before the question, the busy pointer and
    // searchFinished.
    m_list->appendPaths({QStringLiteral("A")});
    QSignalSpy finished(&run(), &SearchRun::searchFinished);

    run().Reload(askQ);

    QCOMPARE(m_host->dialogs, dialogs);
    QVERIFY(m_messages.boxes.isEmpty());
    QCOMPARE(paths(), QStringList{QStringLiteral("A")});
    QCOMPARE(m_pointer.begins, 0);
    QCOMPARE(m_host->checkMenus, 0);
    QCOMPARE(finished.count(), 0);
}

void TestReload::emptyListSearchesAtOnce()
{
    // The question is allowed here, but an empty list leaves nothing to clear, so no box appears.
    run().Reload(true);

    QVERIFY(m_messages.boxes.isEmpty());
    QCOMPARE(paths(), (QStringList{m_root + "/sub/s.mp3", m_root + "/x.mp3", m_root + "/y.mp3"}));
    QCOMPARE(m_list->SelectedEntry(), 0);
    QCOMPARE(m_host->checkMenus, 1);
    // The raw result list is a work area and is empty again once the run is over.
    QVERIFY(m_lstRaw.isEmpty());
}

void TestReload::clearFirstQuestion_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("clears");
    QTest::addColumn<bool>("searched");

    const QStringList found{QStringLiteral("X"), QStringLiteral("Y")};
    QTest::newRow("Cancel changes nothing")
        << QList<Answer>{Answer::Cancel} << QStringList{"A", "B"} << 1 << 0 << false;
    // No prepared answer stands for a closed box, which has to act like Cancel: the list and the
    // selected row 1 stay as they were.
    QTest::newRow("box closed without a button")
        << QList<Answer>{} << QStringList{"A", "B"} << 1 << 0 << false;
    QTest::newRow("Yes clears first") << QList<Answer>{Answer::Yes} << found << 0 << 1 << true;
    // Expected is X, Y, A, B: the results go before the old entries, and the selection moves to
    // the first result.
    QTest::newRow("No puts the results on top")
        << QList<Answer>{Answer::No} << (found + QStringList{"A", "B"}) << 0 << 0 << true;
}

void TestReload::clearFirstQuestion()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, expected);
    QFETCH(int, selected);
    QFETCH(int, clears);
    QFETCH(bool, searched);

    // Only X and Y match, in that order.
    m_search.Exts = QStringLiteral("?.mp3");
    // "?.mp3" would match s.mp3 as well, so that file gets another extension.
    QDir(m_root).rename(QStringLiteral("sub/s.mp3"), QStringLiteral("sub/s.wav"));
    m_list->appendPaths({QStringLiteral("A"), QStringLiteral("B")});
    m_list->select(1);
    m_messages.answers = answers;

    run().Reload(true);

    QCOMPARE(m_messages.boxes.size(), 1);
    const RecordingMessageBoxes::Box &box = m_messages.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Search"));
    QCOMPARE(box.text, QStringLiteral("Do you want to clear the list first?"));
    QCOMPARE(box.buttons, MessageBoxes::Buttons::YesNoCancel);
    QCOMPARE(box.icon, MessageBoxes::Icon::Question);

    QStringList actual = paths();
    for (QString &path : actual)
        path.remove(m_root + QLatin1Char('/'));
    // Brings found paths to the short form of the table: "x.mp3", left after the root is removed,
    // becomes "X". A and B have no extension and stay as they are.
    for (QString &path : actual) {
        if (path.endsWith(QLatin1String(".mp3")))
            path = path.left(1).toUpper();
    }
    QCOMPARE(actual, expected);
    QCOMPARE(m_list->SelectedEntry(), selected);
    QCOMPARE(m_host->clears, clears);
    // A cancelled question must not start the busy pointer; a search starts it once, and its depth
    // is back at 0 afterwards.
    QCOMPARE(m_pointer.begins, searched ? 1 : 0);
    QCOMPARE(m_host->checkMenus, searched ? 1 : 0);
    QCOMPARE(m_pointer.depth, 0);
    QVERIFY(m_host->enabled);
}

void TestReload::nothingFoundSelectsFirst()
{
    m_search.Exts = QStringLiteral("*.ogg");
    m_list->appendPaths({QStringLiteral("A"), QStringLiteral("B")});
    m_list->select(1);

    // Without askQ there is no question even though the list has entries. A search that finds
    // nothing still counts as finished: row 0 is selected and the menus are checked.
    run().Reload(false);

    QCOMPARE(paths(), (QStringList{"A", "B"}));
    QCOMPARE(m_list->SelectedEntry(), 0);
    QCOMPARE(m_host->checkMenus, 1);
    // The last progress text names the start folder; CheckMenus replaces it.
    QCOMPARE(m_host->captions.last(), QStringLiteral("Searching ") + m_root);
}

void TestReload::resultsInSearchOrderAndRepeated()
{
    run().Reload(false);
    run().Reload(false);

    const QStringList once{m_root + "/sub/s.mp3", m_root + "/x.mp3", m_root + "/y.mp3"};
    // Nothing is dropped as a duplicate, so the same search run twice lists each file twice.
    QCOMPARE(paths(), once + once);
    QCOMPARE(m_list->Display(0), QStringLiteral("sub/s.mp3"));
    QVERIFY(!m_list->RandomDone(0));
    QVERIFY(m_messages.boxes.isEmpty());
}

void TestReload::windowDisabledOnlyDuringSearch()
{
    QList<bool> enabledSeen;
    QList<int> depthSeen;
    QList<bool> runningSeen;
    // Samples the state at every caption, which is while the search runs. The lambda refers to
    // local variables, so no caption may arrive after this test returns.
    m_host->onCaption = [&] {
        enabledSeen.append(m_host->enabled);
        depthSeen.append(m_pointer.depth);
        runningSeen.append(run().isRunning());
    };
    QSignalSpy finished(&run(), &SearchRun::searchFinished);

    run().Reload(true);

    // Needed because the three checks below would also pass on empty lists, when no caption came
    // at all.
    QVERIFY(!enabledSeen.isEmpty());
    QVERIFY(!enabledSeen.contains(true));
    QVERIFY(!depthSeen.contains(0));
    QVERIFY(!runningSeen.contains(false));
    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);
    QVERIFY(!run().isRunning());
    QCOMPARE(finished.count(), 1);
}

void TestReload::vanishedFolderEndsCleanly()
{
    // The folder exists when checked but is gone when the search starts.
    m_search.SDir = m_root + QStringLiteral("/vanished");
    // The fake reports the folder as present although it was never created on disk, so Reload
    // passes its check and the real search finds nothing there.
    m_quellin.folders.insert(m_search.SDir);
    m_list->appendPaths({QStringLiteral("A"), QStringLiteral("B")});
    m_list->select(1);
    QSignalSpy finished(&run(), &SearchRun::searchFinished);

    run().Reload(false);

    QCOMPARE(paths(), (QStringList{"A", "B"}));
    QCOMPARE(m_list->SelectedEntry(), 0);
    // The folder's absence is not reported to the user; the run ends like one without results.
    QVERIFY(m_sink.messages.isEmpty());
    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);
    QCOMPARE(m_host->checkMenus, 1);
    QCOMPARE(finished.count(), 1);
}

void TestReload::exceptionRestoresWindowAndPointer()
{
    m_host->failCheckMenus = true;
    QSignalSpy finished(&run(), &SearchRun::searchFinished);

    // CheckMenus throws after the results are in the list. The exception must reach the caller,
    // with the window, the pointer and the running state restored on the way and searchFinished
    // still emitted once.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, run().Reload(false));

    QVERIFY(m_host->enabled);
    QCOMPARE(m_pointer.depth, 0);
    QVERIFY(!run().isRunning());
    QVERIFY(m_lstRaw.isEmpty());
    QCOMPARE(finished.count(), 1);

    // The next run works as usual.
    m_host->failCheckMenus = false;
    run().Reload(false);
    // Three entries from the run that threw and three from this one.
    QCOMPARE(m_list->count(), 6);
}

void TestReload::reloadDuringSearchIsIgnored()
{
    int nested = 0;
    // The first caption starts a second Reload inside the first; the counter keeps later captions
    // from doing so again. Had the inner call searched too, there would be more than three entries
    // and a second pointer start.
    m_host->onCaption = [&] {
        if (nested++ == 0)
            run().Reload(true);
    };

    run().Reload(false);

    QCOMPARE(m_list->count(), 3);
    QVERIFY(m_messages.boxes.isEmpty());
    QCOMPARE(m_host->checkMenus, 1);
    QCOMPARE(m_pointer.begins, 1);
}

void TestReload::closeDuringSearchIsDeferred()
{
    ClosingWindow window(run());
    window.show();
    // Asks to close at the first caption; once a close has been put off, later captions leave the
    // window alone.
    m_host->onCaption = [&] {
        if (window.closesDeferred == 0)
            window.close();
    };

    run().Reload(true);

    QCOMPARE(window.closesDeferred, 1);
    // The queued close has not run yet, because no events have been processed since the search
    // finished.
    QCOMPARE(window.closesAccepted, 0);
    QVERIFY(window.isVisible());
    QCOMPARE(m_list->count(), 3);

    // Runs the event loop until the queued close arrives, or fails after a timeout.
    QTRY_COMPARE(window.closesAccepted, 1);
    QVERIFY(!window.isVisible());
}

// ClosingWindow is a QWidget and needs a QApplication, which the guiless main would not create.
QTEST_MAIN(TestReload)
#include "tst_reload.moc"
