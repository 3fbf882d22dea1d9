// MPRIS over a real, private session bus. The test runs itself under dbus-run-session,
// so it never touches the desktop's own bus; clients call from a second connection
// (and once from dbus-send), as the desktop's media controls would.
#include "fakes/privatebus.h"
#include "outside/mpris/mprisrig.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <limits>

using namespace kiro;
using namespace kiro::test;

namespace {

// Set by main(): false when no dbus-daemon is installed and the tests must skip.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_MPRIS_PRIVATE_BUS";

} // namespace

// A test that needs the service builds its own Rig on the stack, so list, player and service start
// fresh and are gone when it returns. Only the client connection lasts through all of them.
class TestMpris : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rootProperties();
    void introspectionDescribesBothInterfaces();
    void transportCommands();
    void nextInEachOrderMode_data();
    void nextInEachOrderMode();
    void previous();
    void stopClearsTheRandomMarks();
    void nothingChangedSendsNothing();
    void loopStatusAndShuffleAreRepeatAndRandom();
    void volumeIsThePlayersVolume();
    void volumeThatIsNoNumberIsIgnored_data();
    void volumeThatIsNoNumberIsIgnored();
    void openUriRefusesPseudoFiles_data();
    void openUriRefusesPseudoFiles();
    void raiseShowsTheShownWindow();
    void quitClosesTheMainWindowAfterTheReply();
    void commandLineClient();
    void secondPlayerTakesAnInstanceName();
    void withoutABusNothingIsRegistered();

private:
    // Connects when the test object is built, so that must not happen before main() has settled
    // which session bus the process uses.
    Client m_client;
};

void TestMpris::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, so none of them needs to ask again.
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    // This is the connection a Rig registers on by default; the client's own is checked separately
    // below.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the private session bus is not reachable");
    QVERIFY(m_client.bus().isConnected());
}

void TestMpris::rootProperties()
{
    Rig rig(1);
    QVERIFY(rig.service->isRegistered());
    QCOMPARE(rig.service->busName(), kService);
    QVERIFY(m_client.bus().interface()->isServiceRegistered(kService));

    const QVariantMap root = m_client.getAll(kRoot);
    QCOMPARE(root.value("Identity").toString(), QStringLiteral("Tonvella"));
    QCOMPARE(root.value("DesktopEntry").toString(), QStringLiteral("tonvella"));
    QCOMPARE(root.value("CanQuit").toBool(), true);
    QCOMPARE(root.value("CanRaise").toBool(), true);
    QCOMPARE(root.value("HasTrackList").toBool(), false);
    // getAll opens only the outer map. A list inside it may still be a packed D-Bus argument,
    // which plain() unpacks.
    QCOMPARE(plain(root.value("SupportedUriSchemes")).toStringList(), QStringList{"file"});

    // The player must announce the same types as its desktop file, in the same order, so the
    // expected list is read from that file and not repeated here.
    QFile desktop(QStringLiteral(TONVELLA_DESKTOP_FILE));
    QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    // mid(9) drops the nine characters of "MimeType=". The list may end in a semicolon, so empty
    // parts are skipped: "audio/mpeg;" gives one type, not two.
    for (const QByteArray &line : desktop.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            expected = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
    }
    // Without this, a desktop file with no types and a service with no types would compare as
    // equal.
    QVERIFY(expected.contains("audio/mpeg"));
    QCOMPARE(plain(root.value("SupportedMimeTypes")).toStringList(), expected);
}

void TestMpris::introspectionDescribesBothInterfaces()
{
    Rig rig(1);
    const QDBusMessage reply = m_client.call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                             QStringLiteral("Introspect"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().value(0).toString();
    // Plain text search, so attributes must appear in exactly this order. The method tags are left
    // open after the name, since what follows it does not matter here.
    for (const char *expected :
         {"<interface name=\"org.mpris.MediaPlayer2\">", "<interface name=\"org.mpris.MediaPlayer2.Player\">",
          "<method name=\"Raise\"", "<method name=\"Quit\"", "<method name=\"PlayPause\"",
          "<method name=\"Next\"", "<method name=\"Previous\"", "<signal name=\"Seeked\">",
          "<property name=\"Metadata\" type=\"a{sv}\" access=\"read\"",
          "<property name=\"PlaybackStatus\" type=\"s\" access=\"read\"",
          "<property name=\"Position\" type=\"x\" access=\"read\"",
          "<property name=\"SupportedMimeTypes\" type=\"as\" access=\"read\""})
        QVERIFY2(xml.contains(QLatin1String(expected)), expected);
}

void TestMpris::transportCommands()
{
    Rig rig(3);
    // Play with nothing loaded starts at the selected entry, so choosing the second one shows that
    // it does not simply begin at the top.
    rig.list.select(1);

    QVERIFY(m_client.player("Play"));
    QCOMPARE(rig.player.fileName(), pathAt(1));
    rig.player.report(PlayState::Playing);
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Playing"));

    QVERIFY(m_client.player("Pause"));
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Paused"));
    QVERIFY(m_client.player("PlayPause"));
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Playing"));
    QVERIFY(m_client.player("PlayPause"));
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Paused"));
    QVERIFY(m_client.player("Play"));
    QCOMPARE(rig.player.playCalls(), 2);
    // One load in the whole sequence: resuming goes on with the file already there and does not
    // open it again.
    QCOMPARE(rig.player.loaded(), QStringList{pathAt(1)});

    QVERIFY(m_client.player("Stop"));
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.view.stopped, 1);
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Stopped"));

    // The media key on a stopped player starts the list.
    QVERIFY(m_client.player("PlayPause"));
    // Stop emptied the player but kept the selection, so the second entry starts again.
    QCOMPARE(rig.player.fileName(), pathAt(1));

    // A seek without a known length still answers; a file that is not there is refused.
    QVERIFY(m_client.call(kPlayer, "Seek", {qlonglong(1000)}).type() == QDBusMessage::ReplyMessage);
    // The file does not exist. The caller gets an error, and the list keeps its three entries.
    QVERIFY(m_client.call(kPlayer, "OpenUri", {QStringLiteral("file:///music/z.mp3")}).type()
            == QDBusMessage::ErrorMessage);
    QCOMPARE(rig.list.count(), 3);
}

void TestMpris::nextInEachOrderMode_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("selected");
    // Entries that count as already played in the random round when Next arrives.
    QTest::addColumn<QList<int>>("markedBefore");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("expectedSelected");
    QTest::addColumn<bool>("canGoNext");

    // The random source yields 0.1, 0.3, 0.5, ... over four entries: positions 0, 1, 2, ...
    QTest::newRow("in order") << false << false << 1 << QList<int>{} << pathAt(2) << 2 << true;
    QTest::newRow("in order at the last entry") << false << false << 3 << QList<int>{} << pathAt(3) << 3 << false;
    QTest::newRow("Repeat") << true << false << 2 << QList<int>{} << pathAt(2) << 2 << true;
    // 0.1 × 4 = 0.4 gives entry 0, which is marked; 0.3 × 4 = 1.2 gives entry 1, which is free and
    // is the one expected.
    QTest::newRow("Random") << false << true << 2 << QList<int>{0, 2} << pathAt(1) << 1 << true;
    // No entry is left, so Next ends playback: no file is loaded and the selection stays.
    // CanGoNext is still true beforehand, because Next does have an effect.
    QTest::newRow("Random, all marked") << false << true << 2 << QList<int>{0, 1, 2, 3} << QString() << 2 << true;
    // With Repeat as well, the full round does not end playback but begins again, and 0.1 picks
    // entry 0.
    QTest::newRow("Repeat and Random") << true << true << 2 << QList<int>{0, 1, 2, 3} << pathAt(0) << 0 << true;
}

void TestMpris::nextInEachOrderMode()
{
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(int, selected);
    QFETCH(QList<int>, markedBefore);
    QFETCH(QString, expectedFile);
    QFETCH(int, expectedSelected);

    Rig rig(4);
    rig.list.select(selected);
    // Playback starts while both toggles are still off; marks and toggles follow. The start is
    // therefore the same in every row, and only Next meets the mode under test.
    rig.playback.StartPlaying(true);
    for (int i : markedBefore)
        rig.list.setRandomDone(i, true);
    rig.setToggles(repeat, random);
    // Asked before Next, since Next may move the selection. QTEST compares with the canGoNext
    // column of the row.
    QTEST(m_client.get(kPlayer, "CanGoNext").toBool(), "canGoNext");

    QVERIFY(m_client.player("Next"));
    QCOMPARE(rig.player.fileName(), expectedFile);
    QCOMPARE(rig.list.SelectedEntry(), expectedSelected);
    // A random round that has ended clears its marks, so all four entries are free for the next
    // one.
    if (expectedFile.isEmpty())
        QCOMPARE(rig.list.unmarkedCount(), 4);
}

void TestMpris::previous()
{
    Rig rig(3);
    // Random is on to show that Previous ignores it and walks back through the list, from 2 to 1
    // to 0.
    rig.setToggles(false, true);
    rig.list.select(2);
    rig.playback.StartPlaying(true);
    QCOMPARE(m_client.get(kPlayer, "CanGoPrevious").toBool(), true);

    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.fileName(), pathAt(1));
    QCOMPARE(rig.list.SelectedEntry(), 1);
    // Stepping back leaves no marks, so all three entries are still open to the random order.
    QCOMPARE(rig.list.unmarkedCount(), 3);

    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.fileName(), pathAt(0));
    // At the first entry the client is told that there is nothing before it. A Previous sent
    // anyway is answered as usual but loads nothing, so the loads below end with the first entry.
    QCOMPARE(m_client.get(kPlayer, "CanGoPrevious").toBool(), false);
    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.loaded(), QStringList({pathAt(2), pathAt(1), pathAt(0)}));
}

void TestMpris::stopClearsTheRandomMarks()
{
    Rig rig(4);
    rig.setToggles(false, true);
    QVERIFY(m_client.player("Play"));
    // The end of a track makes playback go on by itself, here to the second entry, which is marked
    // as well.
    rig.player.finish();
    QCOMPARE(rig.marks(), QList<bool>({true, true, false, false}));

    ChangeRecorder recorder;
    // Subscribed only now, so that the changes from Play and the track's end are not counted with
    // those of Stop.
    Subscription subscription(m_client, recorder);
    QVERIFY(m_client.player("Stop"));
    QCOMPARE(rig.marks(), QList<bool>({false, false, false, false}));
    QCOMPARE(rig.player.fileName(), QString());
    // Stop changes the state and the loaded file, yet the client hears of it in one signal. It
    // arrives through the event loop, hence the waiting form of the check.
    QTRY_COMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.first().changed.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
}

void TestMpris::nothingChangedSendsNothing()
{
    Rig rig(3);
    // The toggles are shown (LoopStatus, Shuffle): pressed before the client listens.
    rig.setToggles(true, true);
    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);

    // A re-sort and Next with nothing loaded change nothing a client sees.
    rig.list.sort();
    QVERIFY(m_client.player("Next"));
    // One state change afterwards: the signal that arrives is for that change alone.
    rig.list.select(1);
    QTRY_COMPARE(recorder.changes.size(), 1);
    // Moving from entry 0 to 1 makes going back possible. CanGoNext is not in the signal, because
    // it did not change.
    QCOMPARE(recorder.changes.first().changed.keys(), QStringList{"CanGoPrevious"});
    // The check above passes as soon as one signal is in. The pause gives a surplus one time to
    // arrive before counting again.
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 1);
}

void TestMpris::loopStatusAndShuffleAreRepeatAndRandom()
{
    Rig rig(3);
    // Set takes a variant as its third argument. Without the QDBusVariant wrapper the bare value
    // would be sent, and the call would have another signature.
    const auto set = [this](const QString &name, const QVariant &value) {
        return m_client.call(kProperties, QStringLiteral("Set"), {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    };
    // Shown only, until the service is given the order.
    QCOMPARE(m_client.get(kPlayer, "LoopStatus").toString(), QStringLiteral("None"));
    QCOMPARE(m_client.get(kPlayer, "Shuffle").toBool(), false);
    set(QStringLiteral("Shuffle"), true);
    // Before controlOrder the call leaves the toggle as it was.
    QVERIFY(!rig.view.order.random());
    // From here on the service may write to the order as well as show it.
    rig.service->controlOrder(rig.view.order);

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);
    // The toolbar's toggles reach the client, each as the one property it changes.
    rig.view.order.setRepeat(true);
    QTRY_COMPARE(recorder.changes.size(), 1);
    // The whole map is compared, so a second property sent along with this one would fail the
    // test. Repeat appears as "Track" because it repeats one entry, not the list.
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"LoopStatus", "Track"}}));
    QCOMPARE(m_client.get(kPlayer, "LoopStatus").toString(), QStringLiteral("Track"));

    // The client's settings reach the toggles, and come back as changes.
    QCOMPARE(set(QStringLiteral("Shuffle"), true).type(), QDBusMessage::ReplyMessage);
    QVERIFY(rig.view.order.random());
    // The client hears of its own setting too, once for each call that really changes something.
    QTRY_COMPARE(recorder.changes.size(), 2);
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"Shuffle", true}}));
    set(QStringLiteral("LoopStatus"), QStringLiteral("None"));
    QVERIFY(!rig.view.order.repeat());
    QTRY_COMPARE(recorder.changes.size(), 3);
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"LoopStatus", "None"}}));

    // No mode repeats the whole list: "Playlist" changes nothing, and nothing is sent.
    set(QStringLiteral("LoopStatus"), QStringLiteral("Playlist"));
    set(QStringLiteral("Shuffle"), true);
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 3);
    // The toggles are as they were before the two calls: Repeat off, Random on.
    QVERIFY(!rig.view.order.repeat() && rig.view.order.random());
}

void TestMpris::volumeIsThePlayersVolume()
{
    Rig rig(1);
    const auto set = [this](double volume) {
        return m_client.call(kProperties, QStringLiteral("Set"),
                             {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(volume))});
    };
    QCOMPARE(m_client.get(kPlayer, "Volume").toDouble(), 1.0);
    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);

    // The client's setting moves the player, and comes back as the one change.
    QCOMPARE(set(0.25).type(), QDBusMessage::ReplyMessage);
    // The bus carries a fraction and the player whole percent: 0.25 becomes 25.
    QCOMPARE(rig.player.volumePercent(), 25);
    QTRY_COMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"Volume", 0.25}}));
    // The player's own control reaches the client.
    rig.player.setVolumePercent(70);
    QTRY_COMPARE(recorder.changes.size(), 2);
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"Volume", 0.7}}));
    QCOMPARE(m_client.get(kPlayer, "Volume").toDouble(), 0.7);

    // Outside the range is brought inside; the same value again sends nothing.
    set(3.0);
    QCOMPARE(rig.player.volumePercent(), 100);
    set(-1.0);
    QCOMPARE(rig.player.volumePercent(), 0);
    // One change for each new value so far: 25, 70, 100 and 0 percent. The values out of range are
    // reported as what they were brought to.
    QTRY_COMPARE(recorder.changes.size(), 4);
    set(0.0);
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 4);
}

void TestMpris::volumeThatIsNoNumberIsIgnored_data()
{
    QTest::addColumn<double>("volume");
    // NaN compares false with everything, so bringing it into the range by comparison would not
    // work.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    // Infinity could be brought to 100 like 3.0 in the test above, but it is ignored just as NaN
    // is.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void TestMpris::volumeThatIsNoNumberIsIgnored()
{
    QFETCH(double, volume);
    Rig rig(1);
    // 40 lies away from both ends, so a value forced to 0 or 100 would be noticed.
    rig.player.setVolumePercent(40);
    const QDBusMessage reply = m_client.call(
        kProperties, QStringLiteral("Set"), {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(volume))});
    // Ignored, but not refused: the caller gets a normal reply.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(rig.player.volumePercent(), 40);
    QCOMPARE(m_client.get(kPlayer, "Volume").toDouble(), 0.4);
}

void TestMpris::openUriRefusesPseudoFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("process memory") << QStringLiteral("/proc/self/mem");
    QTest::newRow("process status") << QStringLiteral("/proc/self/status");
    QTest::newRow("through a link to proc") << QStringLiteral("LINK");
    QTest::newRow("sysfs") << QStringLiteral("/sys/kernel/uevent_seqnum");
}

// Regular files as far as a file's kind goes, but kernel views: reading one can block
// or harm, and none is media.
void TestMpris::openUriRefusesPseudoFiles()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path == QLatin1String("LINK")) {
        // The link has an ordinary music name outside /proc, so looking at the start of the given
        // path is not enough to refuse it.
        path = dir.filePath(QStringLiteral("song.mp3"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), path));
    }
    // isFile() follows links, so this also covers the link row. Where the kernel does not offer
    // the file, the refusal would prove nothing.
    if (!QFileInfo(path).isFile())
        QSKIP("not on this system");
    Rig rig(2);
    const QDBusMessage reply = m_client.call(kPlayer, "OpenUri", {QUrl::fromLocalFile(path).toString()});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    // The refusal leaves no trace: no entry is added and nothing is loaded.
    QCOMPARE(rig.list.count(), 2);
    QVERIFY(rig.player.loaded().isEmpty());

    // A real file is still taken, so the refusal is the file system's.
    const QString song = dir.filePath(QStringLiteral("real.mp3"));
    QFile file(song);
    // Opening for writing creates the file and nothing is put into it. OpenUri accepts it all the
    // same, so an empty file is not refused here.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(m_client.call(kPlayer, "OpenUri", {QUrl::fromLocalFile(song).toString()}).type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(rig.list.count(), 3);
}

void TestMpris::raiseShowsTheShownWindow()
{
    Rig rig(1);
    QWidget &main = rig.windows.main;
    main.showMinimized();
    QVERIFY(m_client.call(kRoot, "Raise").type() == QDBusMessage::ReplyMessage);
    QVERIFY(main.isVisible());
    // The state is a set of flags, so only the minimized bit is tested.
    QVERIFY(!(main.windowState() & Qt::WindowMinimized));

    // While the compact window stands in for the main window, it is the one raised.
    main.hide();
    rig.windows.compactShown = true;
    QVERIFY(m_client.call(kRoot, "Raise").type() == QDBusMessage::ReplyMessage);
    QVERIFY(rig.windows.compact.isVisible());
    // Raising the compact window must not bring the hidden main window back as well.
    QVERIFY(!main.isVisible());
}

void TestMpris::quitClosesTheMainWindowAfterTheReply()
{
    Rig rig(1);
    rig.windows.main.show();
    const QDBusMessage reply = m_client.call(kRoot, "Quit");
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // The reply comes first and the window closes afterwards, so the count is waited for. Closing
    // before the reply could leave the caller without an answer.
    QTRY_COMPARE(rig.windows.closes, 1);
    QVERIFY(!rig.windows.main.isVisible());
}

void TestMpris::commandLineClient()
{
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty())
        QSKIP("dbus-send is not installed");
    Rig rig(2);

    // Runs dbus-send as a process of its own and returns what it printed. After ten seconds it
    // gives up with an empty string, which then fails the checks on the text.
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(dbusSend, QStringList{"--session", "--print-reply", "--dest=" + kService, kPath} + arguments);
        // The service answers from this thread's event loop, so wait by running it.
        if (!finished.wait(10000))
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString identity = run({"org.freedesktop.DBus.Properties.Get", "string:" + kRoot, "string:Identity"});
    QVERIFY2(identity.contains("\"Tonvella\""), qPrintable(identity));

    run({kPlayer + ".PlayPause"});
    // What the command printed is not looked at; its effect on the player is. With nothing loaded,
    // PlayPause starts the first entry.
    QCOMPARE(rig.player.fileName(), pathAt(0));
    const QString status = run({"org.freedesktop.DBus.Properties.Get", "string:" + kPlayer, "string:PlaybackStatus"});
    QVERIFY2(status.contains("\"Playing\""), qPrintable(status));
}

void TestMpris::secondPlayerTakesAnInstanceName()
{
    Rig first(1);
    // A bus name is owned by a connection, not by a process. The second player therefore needs a
    // connection of its own to compete for the name as another program would.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst_mpris_second"));
    {
        // The inner block ends the second service before its connection is closed below.
        Rig second(2, other);
        QVERIFY(second.service->isRegistered());
        // The process number makes the name unique: process 4321 gets the usual name followed by
        // ".instance4321".
        const QString instance = kService + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        QCOMPARE(second.service->busName(), instance);
        QCOMPARE(first.service->busName(), kService);

        // Addressed to the instance name, so only the second player may react; the first must stay
        // empty.
        QVERIFY(m_client.call(kPlayer, "Play", {}, instance).type() == QDBusMessage::ReplyMessage);
        QCOMPARE(second.player.fileName(), pathAt(0));
        QCOMPARE(first.player.fileName(), QString());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tst_mpris_second"));
    // The second player's end must not take the first one's name with it.
    QVERIFY(m_client.bus().interface()->isServiceRegistered(kService));
}

void TestMpris::withoutABusNothingIsRegistered()
{
    // No bus listens at this address, so the connection fails at once and stays unusable.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tonvella-bus"),
                                                         QStringLiteral("tst_mpris_none"));
    QVERIFY(!none.isConnected());
    {
        Rig rig(2, none);
        QVERIFY(!rig.service->isRegistered());
        QCOMPARE(rig.service->busName(), QString());
        // The commands are called directly, as no client could reach them. Play loads entry 0 and
        // Next goes on to entry 1, so the player works without a bus.
        rig.commands.Play();
        rig.commands.Next();
        QCOMPARE(rig.player.fileName(), pathAt(1));
        // Lets work queued by these changes run while the Rig still exists, so publishing without
        // a connection is covered too.
        QCoreApplication::processEvents();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tst_mpris_none"));
}

// Runs the tests under a session bus of their own.
int main(int argc, char **argv)
{
    // Comes before anything uses D-Bus, since Qt opens the session connection at its first use and
    // then keeps it. QApplication and the test's client must follow this line.
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QApplication app(argc, argv);
    TestMpris test;
    // The return value is not 0 when a test has failed, which is how the caller of the program
    // learns of it.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpris.moc"
