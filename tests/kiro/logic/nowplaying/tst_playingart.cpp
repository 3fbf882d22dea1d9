// The playing file's art: looked up off the GUI thread, dropped when the player moved on,
// and what a notification tells of a new file.
#include "interfaces/artfinder.h"
#include "logic/nowplaying/playingart.h"
#include "logic/nowplaying/tracknotice.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <QTimer>

#include <atomic>
#include <thread>

using namespace kiro;

namespace {

// Art by path; while `hold` is set every look-up waits for a release().
class ScriptedArtFinder : public ArtFinder {
public:
    QString artFor(const QString &mediaPath) override
    {
        ++calls;
        threadsUsed.store(QThread::currentThread() != guiThread ? 1 : 0);
        if (hold)
            gate.acquire();
        QMutexLocker lock(&mutex);
        return art.value(mediaPath);
    }
    void release(int n = 1) { gate.release(n); }

    QHash<QString, QString> art;
    QMutex mutex;
    std::atomic<bool> hold{false};
    std::atomic<int> calls{0};
    std::atomic<int> threadsUsed{0};
    QThread *guiThread = QThread::currentThread();
    QSemaphore gate;
};

} // namespace

class TestPlayingArt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void artOfTheFollowedFile();
    void lateAnswerForAnEarlierFileIsDropped();
    void withoutFinderEveryFileSettlesWithoutArt();
    void destroyedWhileLookingUp();
    void noticeFor_data();
    void noticeFor();
};

void TestPlayingArt::artOfTheFollowedFile()
{
    ScriptedArtFinder finder;
    finder.art.insert(QStringLiteral("/m/a.mp3"), QStringLiteral("/cache/a.png"));
    PlayingArt art(&finder);
    QSignalSpy changed(&art, &PlayingArt::artChanged);
    QSignalSpy settled(&art, &PlayingArt::settled);

    art.follow(QStringLiteral("/m/a.mp3"));
    // Nothing on the GUI thread's stack: the answer comes from the event loop.
    QCOMPARE(art.artFile(), QString());
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(settled.first().first().toString(), QStringLiteral("/m/a.mp3"));
    QCOMPARE(art.artFile(), QStringLiteral("/cache/a.png"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(finder.threadsUsed.load(), 1);

    // The same file again (Repeat) looks nothing up and tells nothing.
    art.follow(QStringLiteral("/m/a.mp3"));
    QTest::qWait(50);
    QCOMPARE(finder.calls.load(), 1);
    QCOMPARE(settled.size(), 1);

    // A file without art empties it at once; so does a stop.
    art.follow(QStringLiteral("/m/b.mp3"));
    QCOMPARE(art.artFile(), QString());
    QCOMPARE(changed.size(), 2);
    QTRY_COMPARE(settled.size(), 2);
    QCOMPARE(changed.size(), 2);
    art.follow(QStringLiteral("/m/a.mp3"));
    QTRY_COMPARE(art.artFile(), QStringLiteral("/cache/a.png"));
    art.follow(QString());
    QCOMPARE(art.artFile(), QString());
    QCOMPARE(art.path(), QString());
    QTest::qWait(50);
    QCOMPARE(settled.size(), 3);
}

void TestPlayingArt::lateAnswerForAnEarlierFileIsDropped()
{
    ScriptedArtFinder finder;
    finder.art.insert(QStringLiteral("/m/a.mp3"), QStringLiteral("/cache/a.png"));
    finder.art.insert(QStringLiteral("/m/c.mp3"), QStringLiteral("/cache/c.png"));
    finder.hold = true;
    PlayingArt art(&finder);
    QSignalSpy settled(&art, &PlayingArt::settled);

    art.follow(QStringLiteral("/m/a.mp3"));
    QTRY_COMPARE(finder.calls.load(), 1);
    // Skipped past b while a's look-up runs: b's waiting look-up is dropped unstarted.
    art.follow(QStringLiteral("/m/b.mp3"));
    art.follow(QStringLiteral("/m/c.mp3"));
    finder.release(2);
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(settled.first().first().toString(), QStringLiteral("/m/c.mp3"));
    QCOMPARE(art.artFile(), QStringLiteral("/cache/c.png"));
    QCOMPARE(finder.calls.load(), 2);
}

void TestPlayingArt::withoutFinderEveryFileSettlesWithoutArt()
{
    PlayingArt art(nullptr);
    QSignalSpy changed(&art, &PlayingArt::artChanged);
    QSignalSpy settled(&art, &PlayingArt::settled);
    art.follow(QStringLiteral("/m/a.mp3"));
    QCOMPARE(settled.size(), 0);
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(art.artFile(), QString());
    QCOMPARE(changed.size(), 0);
}

void TestPlayingArt::destroyedWhileLookingUp()
{
    ScriptedArtFinder finder;
    finder.hold = true;
    {
        PlayingArt art(&finder);
        art.follow(QStringLiteral("/m/a.mp3"));
        QTRY_COMPARE(finder.calls.load(), 1);
        art.follow(QStringLiteral("/m/b.mp3"));
        // Released from another thread while the destructor waits for the look-up.
        std::thread([&finder] {
            QThread::msleep(50);
            finder.release(2);
        }).detach();
    }
    // b's look-up never started; nothing arrives for the object that is gone.
    QTest::qWait(50);
    QCOMPARE(finder.calls.load(), 1);
}

void TestPlayingArt::noticeFor_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("artFile");
    QTest::addColumn<bool>("told");

    QTest::newRow("on, the file still loaded") << true << "/m/a.mp3" << "/m/a.mp3" << "/c/a.png" << true;
    QTest::newRow("on, without art") << true << "/m/a.mp3" << "/m/a.mp3" << "" << true;
    QTest::newRow("off") << false << "/m/a.mp3" << "/m/a.mp3" << "/c/a.png" << false;
    QTest::newRow("the player moved on") << true << "/m/a.mp3" << "/m/b.mp3" << "" << false;
    QTest::newRow("stopped meanwhile") << true << "/m/a.mp3" << "" << "" << false;
}

void TestPlayingArt::noticeFor()
{
    QFETCH(bool, enabled);
    QFETCH(QString, started);
    QFETCH(QString, loaded);
    QFETCH(QString, artFile);
    QFETCH(bool, told);
    PlayerStatus status;
    status.path = loaded;
    status.title = QStringLiteral("Title");
    status.artist = QStringLiteral("Artist");
    status.album = QStringLiteral("Album");
    const std::optional<TrackNotice> notice = trackNoticeFor(enabled, started, status, artFile);
    QCOMPARE(notice.has_value(), told);
    if (told)
        QCOMPARE(*notice, (TrackNotice{QStringLiteral("Title"), QStringLiteral("Artist"), artFile}));
}

QTEST_GUILESS_MAIN(TestPlayingArt)

#include "tst_playingart.moc"
