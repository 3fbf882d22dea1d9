// Stopping a search: a walk of a large tree ends soon after its stop is requested,
// from an event it processes or from another thread, keeping what it found so far.
#include "trawlex/error.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/posixfolderreader.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFolders = 400;
constexpr int kFilesPerFolder = 500;
constexpr qint64 kStopWithinMs = 200;

struct Collected final : trawlex::ResultList {
    QStringList paths;
    // For a thread other than the walk's to look at.
    std::atomic<qsizetype> count = 0;
    bool AddItem(const QString &text) override
    {
        paths.append(text);
        ++count;
        return true;
    }
};

struct Caption final : trawlex::StatusCaption {
    int changes = 0;
    void setCaption(const QString &) override { ++changes; }
};

struct Messages final : trawlex::MessageSink {
    QStringList shown;
    void showMessage(const QString &text) override { shown.append(text); }
};

bool touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

class TestStop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stopEndsABigWalkSoon_data();
    void stopEndsABigWalkSoon();
    void stopBeforeTheStart_data();
    void stopBeforeTheStart();
    void readerGivesUpOnAStoppedRead();

private:
    std::unique_ptr<trawlex::FS> makeFS(bool readAhead, Messages &messages);

    QTemporaryDir m_dir;
    QStringList m_all;
    QStringList m_allMessages;
    trawlex::PosixFolderReader m_reader;
};

void TestStop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 200,000 files in 400 folders, and one name that is not UTF-8, which a finished walk
    // tells of in a message once it ends.
    const QByteArray root = QFile::encodeName(m_dir.path());
    for (int f = 0; f < kFolders; ++f) {
        const QByteArray folder = root + "/d" + QByteArray::number(f);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (int i = 0; i < kFilesPerFolder; ++i)
            QVERIFY(touch(folder + "/f" + QByteArray::number(i) + ".mp3"));
    }
    QVERIFY(touch(root + "/bad\xff.mp3"));

    Collected list;
    Caption caption;
    Messages messages;
    const auto fs = makeFS(true, messages);
    fs->SearchFile(list, m_dir.path(), QStringLiteral("*.mp3"), caption);
    m_all = list.paths;
    QCOMPARE(m_all.size(), kFolders * kFilesPerFolder);
    QCOMPARE(messages.shown.size(), 1);
}

std::unique_ptr<trawlex::FS> TestStop::makeFS(bool readAhead, Messages &messages)
{
    if (readAhead)
        return std::make_unique<trawlex::FS>(messages);
    return std::make_unique<trawlex::FS>(messages, m_reader);
}

void TestStop::stopEndsABigWalkSoon_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::addColumn<bool>("fromThread");
    QTest::newRow("reading ahead, stopped by an event") << true << false;
    QTest::newRow("reading ahead, stopped from another thread") << true << true;
    QTest::newRow("one thread, stopped by an event") << false << false;
    QTest::newRow("one thread, stopped from another thread") << false << true;
}

void TestStop::stopEndsABigWalkSoon()
{
    QFETCH(bool, readAhead);
    QFETCH(bool, fromThread);
    Collected list;
    Caption caption;
    Messages messages;
    const auto fs = makeFS(readAhead, messages);
    std::stop_source stop;
    QElapsedTimer sinceStop;
    std::atomic<bool> stopped = false;
    const auto requestStop = [&] {
        sinceStop.start();
        stopped = true;
        stop.request_stop();
    };

    // Asked for once the walk is under way: a moment after its first entry, or its first
    // folders.
    std::jthread stopper;
    QTimer timer;
    if (fromThread) {
        stopper = std::jthread([&](std::stop_token ended) {
            while (!ended.stop_requested() && list.count == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!ended.stop_requested())
                requestStop();
        });
    } else {
        timer.setSingleShot(true);
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, &timer, requestStop);
        timer.start();
    }
    fs->SearchFile(list, m_dir.path(), QStringLiteral("*.mp3"), caption, stop.get_token());
    const qint64 tookMs = stopped ? sinceStop.elapsed() : -1;
    stopper = {};

    QVERIFY2(stopped, "the walk ended before its stop was asked for");
    QVERIFY2(tookMs <= kStopWithinMs, qPrintable(QStringLiteral("ended %1 ms after the stop").arg(tookMs)));
    // What was found stays, in walk order; the rest was never reached.
    QVERIFY2(list.paths.size() < m_all.size(), qPrintable(QString::number(list.paths.size())));
    QCOMPARE(list.paths, m_all.first(list.paths.size()));
    // No news of the skipped name: the user asked for the walk to end.
    QVERIFY(messages.shown.isEmpty());
}

void TestStop::stopBeforeTheStart_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::addColumn<QString>("start");
    QTest::newRow("reading ahead") << true << QString();
    QTest::newRow("one thread") << false << QString();
    QTest::newRow("missing start folder, reading ahead") << true << QStringLiteral("/nonexistent/folder");
    QTest::newRow("missing start folder, one thread") << false << QStringLiteral("/nonexistent/folder");
}

// Nothing is added, nothing shown and, for a stopped search, no failure thrown.
void TestStop::stopBeforeTheStart()
{
    QFETCH(bool, readAhead);
    QFETCH(QString, start);
    if (start.isEmpty())
        start = m_dir.path();
    Collected list;
    Caption caption;
    Messages messages;
    const auto fs = makeFS(readAhead, messages);
    std::stop_source stop;
    stop.request_stop();
    fs->SearchFile(list, start, QStringLiteral("*.mp3"), caption, stop.get_token());
    QVERIFY(list.paths.isEmpty());
    QCOMPARE(caption.changes, 0);
    QVERIFY(messages.shown.isEmpty());

    // Without a stop the missing folder still fails as before.
    if (start != m_dir.path())
        QVERIFY_THROWS_EXCEPTION(trawlex::Error, fs->SearchFile(list, start, QStringLiteral("*.mp3"), caption));
}

void TestStop::readerGivesUpOnAStoppedRead()
{
    trawlex::FolderListing listing;
    listing.files = {QStringLiteral("kept")};
    std::stop_source stop;
    stop.request_stop();
    QCOMPARE(m_reader.readFolderUnlessStopped(m_dir.path() + QStringLiteral("/d0"), listing, stop.get_token()),
             ECANCELED);
    QCOMPARE(listing.files, QStringList{QStringLiteral("kept")});
    QCOMPARE(m_reader.readFolderUnlessStopped(m_dir.path() + QStringLiteral("/d0"), listing, {}), 0);
    QCOMPARE(listing.files.size(), kFilesPerFolder);
}

QTEST_GUILESS_MAIN(TestStop)
#include "tst_stop.moc"
