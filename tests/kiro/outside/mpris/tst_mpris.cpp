// MPRIS over a real, private session bus. The test runs itself under dbus-run-session,
// so it never touches the desktop's own bus; clients call from a second connection
// (and once from dbus-send), as the desktop's media controls would.
#include "fakes/fakemediaplayer.h"
#include "fakes/privatebus.h"
#include "fakes/recordingplaybackview.h"
#include "outside/mpris/mprisplayeradaptor.h"
#include "outside/mpris/mprisservice.h"
#include "interfaces/mpriswindow.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace kiro;
using kiro::test::cycle;
using kiro::test::FakeMediaPlayer;
using kiro::test::RecordingPlaybackView;

namespace {

// Set by main(): false when no dbus-daemon is installed and the tests must skip.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_MPRIS_PRIVATE_BUS";

const QString kService = QString::fromLatin1(MprisService::kServiceName);
const QString kPath = QString::fromLatin1(MprisService::kObjectPath);
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QString pathAt(int i)
{
    return QStringLiteral("/music/%1.mp3").arg(QChar(u'a' + i));
}

// Nested D-Bus containers arrive as QDBusArgument; these open the two kinds used here.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() == QLatin1String("as"))
        return qdbus_cast<QStringList>(argument);
    return qdbus_cast<QVariantMap>(argument);
}

QVariantMap mapOf(const QVariant &value)
{
    return plain(value).toMap();
}

class TestWindows : public MprisWindow {
public:
    QWidget *shownWindow() override { return compactShown ? &compact : &main; }
    void closeMainWindow() override
    {
        ++closes;
        main.close();
    }

    QWidget main;
    QWidget compact;
    bool compactShown = false;
    int closes = 0;
};

// Calls into the service from a connection of its own, without blocking the event loop
// that the service answers from.
class Client {
public:
    Client()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst_mpris_client")))
    {
    }

    QDBusConnection &bus() { return m_bus; }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {},
                      const QString &service = kService)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, 5000));
        if (!watcher.isFinished()) {
            QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
            finished.wait(6000);
        }
        return watcher.reply();
    }
    QVariant get(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage ? plain(reply.arguments().value(0)) : QVariant();
    }
    QVariantMap getAll(const QString &interface)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("GetAll"), {interface});
        return reply.type() == QDBusMessage::ReplyMessage ? mapOf(reply.arguments().value(0)) : QVariantMap();
    }
    bool player(const QString &method)
    {
        return call(kPlayer, method).type() == QDBusMessage::ReplyMessage;
    }

private:
    QDBusConnection m_bus;
};

// The list, the scripted player, the sequencing and the commands, wired as the main
// window wires them, and the service on the private session bus.
struct Rig {
    explicit Rig(int n, QDBusConnection connection = QDBusConnection::sessionBus())
    {
        for (int i = 0; i < n; ++i)
            list.appendPaths({pathAt(i)});
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
        playback.setRandomSource(cycle({0.1, 0.3, 0.5, 0.7, 0.9}));
        service = std::make_unique<MprisService>(commands, windows, connection);
    }
    // Presses or releases the toggles as the toolbar does.
    void setToggles(bool repeat, bool random)
    {
        view.order.setRepeat(repeat);
        view.order.setRandom(random);
    }
    QList<bool> marks() const
    {
        QList<bool> result;
        for (int i = 0; i < list.count(); ++i)
            result.append(list.RandomDone(i));
        return result;
    }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    PlayerCommands commands{list, playback, player};
    TestWindows windows;
    std::unique_ptr<MprisService> service;
};

} // namespace

// Receives org.freedesktop.DBus.Properties.PropertiesChanged.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    QList<Change> changes;

public Q_SLOTS:
    void record(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
    {
        changes.append({interface, changed, invalidated});
        Q_EMIT recorded();
    }

Q_SIGNALS:
    void recorded();
};

// Subscribes `recorder` for the lifetime of this object. Changes already waiting to be
// published go out first, unseen, so the recorder sees only what follows.
class Subscription {
public:
    Subscription(Client &client, ChangeRecorder &recorder)
        : m_client(client)
        , m_recorder(recorder)
    {
        QCoreApplication::processEvents();
        QVERIFY(m_client.bus().connect(kService, kPath, kProperties, "PropertiesChanged", &m_recorder,
                                       SLOT(record(QString, QVariantMap, QStringList))));
        // A call on the same connection: once it is answered, the bus has the match rule.
        m_client.get(kRoot, QStringLiteral("Identity"));
        m_recorder.changes.clear();
    }
    ~Subscription()
    {
        m_client.bus().disconnect(kService, kPath, kProperties, "PropertiesChanged", &m_recorder,
                                  SLOT(record(QString, QVariantMap, QStringList)));
    }

private:
    Client &m_client;
    ChangeRecorder &m_recorder;
};

// Receives org.mpris.MediaPlayer2.Player.Seeked.
class SeekRecorder : public QObject {
    Q_OBJECT
public:
    QList<qlonglong> positions;

public Q_SLOTS:
    void record(qlonglong position) { positions.append(position); }
};

class TestMpris : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rootProperties();
    void introspectionDescribesBothInterfaces();
    void playerPropertiesFollowThePlayer();
    void transportCommands();
    void nextInEachOrderMode_data();
    void nextInEachOrderMode();
    void previous();
    void stopClearsTheRandomMarks();
    void propertiesChangedOnATrackChange();
    void nothingChangedSendsNothing();
    void loopStatusAndShuffleAreRepeatAndRandom();
    void volumeIsThePlayersVolume();
    void seekingMovesTheLoadedFile();
    void metadataTellsTheTagsOnceAndOnlyWhenTheyChange();
    void openUriPlaysAnExistingFile_data();
    void openUriPlaysAnExistingFile();
    void raiseShowsTheShownWindow();
    void quitClosesTheMainWindowAfterTheReply();
    void commandLineClient();
    void secondPlayerTakesAnInstanceName();
    void withoutABusNothingIsRegistered();

private:
    Client m_client;
};

void TestMpris::initTestCase()
{
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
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
    QCOMPARE(plain(root.value("SupportedUriSchemes")).toStringList(), QStringList{"file"});

    QFile desktop(QStringLiteral(TONVELLA_DESKTOP_FILE));
    QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    for (const QByteArray &line : desktop.readAll().split('\n')) {
        if (line.startsWith("MimeType="))
            expected = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
    }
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

void TestMpris::playerPropertiesFollowThePlayer()
{
    Rig rig(3);
    rig.list.setShowMode(ShowFileName);
    rig.player.setDuration(pathAt(0), 1.25);

    QVariantMap idle = m_client.getAll(kPlayer);
    QCOMPARE(idle.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    QCOMPARE(idle.value("CanPlay").toBool(), true);
    QCOMPARE(idle.value("CanPause").toBool(), false);
    QCOMPARE(idle.value("CanGoNext").toBool(), false);
    QCOMPARE(idle.value("CanGoPrevious").toBool(), false);
    QCOMPARE(idle.value("CanControl").toBool(), true);
    QCOMPARE(idle.value("CanSeek").toBool(), false);
    QCOMPARE(idle.value("Rate").toDouble(), 1.0);
    const QVariantMap noTrack = mapOf(idle.value("Metadata"));
    QCOMPARE(noTrack.keys(), QStringList{"mpris:trackid"});
    QCOMPARE(noTrack.value("mpris:trackid").value<QDBusObjectPath>().path(),
             QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);
    const QVariantMap playing = m_client.getAll(kPlayer);
    QCOMPARE(playing.value("PlaybackStatus").toString(), QStringLiteral("Playing"));
    QCOMPARE(playing.value("CanPause").toBool(), true);
    QCOMPARE(playing.value("CanGoNext").toBool(), true);
    const QVariantMap track = mapOf(playing.value("Metadata"));
    QCOMPARE(track.value("xesam:url").toString(), QStringLiteral("file:///music/a.mp3"));
    QCOMPARE(track.value("xesam:title").toString(), QStringLiteral("a.mp3"));
    QCOMPARE(track.value("mpris:length").toLongLong(), 1250000);
    QVERIFY(track.value("mpris:trackid").value<QDBusObjectPath>().path().startsWith("/org/tonvella/"));

    // A length not known leaves the key out; a path that needs escaping is escaped.
    rig.list.insertPaths(1, {QStringLiteral("/music/x #1.mp3")});
    rig.player.finish();
    rig.player.report(PlayState::Playing);
    const QVariantMap unknown = mapOf(m_client.get(kPlayer, "Metadata"));
    QCOMPARE(unknown.value("xesam:url").toString(), QStringLiteral("file:///music/x%20%231.mp3"));
    QVERIFY(!unknown.contains("mpris:length"));
    QVERIFY(unknown.value("mpris:trackid") != track.value("mpris:trackid"));
}

void TestMpris::transportCommands()
{
    Rig rig(3);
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
    QCOMPARE(rig.player.loaded(), QStringList{pathAt(1)});

    QVERIFY(m_client.player("Stop"));
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.view.stopped, 1);
    QCOMPARE(m_client.get(kPlayer, "PlaybackStatus").toString(), QStringLiteral("Stopped"));

    // The media key on a stopped player starts the list.
    QVERIFY(m_client.player("PlayPause"));
    QCOMPARE(rig.player.fileName(), pathAt(1));

    // A seek without a known length still answers; a file that is not there is refused.
    QVERIFY(m_client.call(kPlayer, "Seek", {qlonglong(1000)}).type() == QDBusMessage::ReplyMessage);
    QVERIFY(m_client.call(kPlayer, "OpenUri", {QStringLiteral("file:///music/z.mp3")}).type()
            == QDBusMessage::ErrorMessage);
    QCOMPARE(rig.list.count(), 3);
}

void TestMpris::nextInEachOrderMode_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("markedBefore");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("expectedSelected");
    QTest::addColumn<bool>("canGoNext");

    // The random source yields 0.1, 0.3, 0.5, ... over four entries: positions 0, 1, 2, ...
    QTest::newRow("in order") << false << false << 1 << QList<int>{} << pathAt(2) << 2 << true;
    QTest::newRow("in order at the last entry") << false << false << 3 << QList<int>{} << pathAt(3) << 3 << false;
    QTest::newRow("Repeat") << true << false << 2 << QList<int>{} << pathAt(2) << 2 << true;
    QTest::newRow("Random") << false << true << 2 << QList<int>{0, 2} << pathAt(1) << 1 << true;
    QTest::newRow("Random, all marked") << false << true << 2 << QList<int>{0, 1, 2, 3} << QString() << 2 << true;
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
    rig.playback.StartPlaying(true);
    for (int i : markedBefore)
        rig.list.setRandomDone(i, true);
    rig.setToggles(repeat, random);
    QTEST(m_client.get(kPlayer, "CanGoNext").toBool(), "canGoNext");

    QVERIFY(m_client.player("Next"));
    QCOMPARE(rig.player.fileName(), expectedFile);
    QCOMPARE(rig.list.SelectedEntry(), expectedSelected);
    if (expectedFile.isEmpty())
        QCOMPARE(rig.list.unmarkedCount(), 4);
}

void TestMpris::previous()
{
    Rig rig(3);
    rig.setToggles(false, true);
    rig.list.select(2);
    rig.playback.StartPlaying(true);
    QCOMPARE(m_client.get(kPlayer, "CanGoPrevious").toBool(), true);

    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.fileName(), pathAt(1));
    QCOMPARE(rig.list.SelectedEntry(), 1);
    QCOMPARE(rig.list.unmarkedCount(), 3);

    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.fileName(), pathAt(0));
    QCOMPARE(m_client.get(kPlayer, "CanGoPrevious").toBool(), false);
    QVERIFY(m_client.player("Previous"));
    QCOMPARE(rig.player.loaded(), QStringList({pathAt(2), pathAt(1), pathAt(0)}));
}

void TestMpris::stopClearsTheRandomMarks()
{
    Rig rig(4);
    rig.setToggles(false, true);
    QVERIFY(m_client.player("Play"));
    rig.player.finish();
    QCOMPARE(rig.marks(), QList<bool>({true, true, false, false}));

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);
    QVERIFY(m_client.player("Stop"));
    QCOMPARE(rig.marks(), QList<bool>({false, false, false, false}));
    QCOMPARE(rig.player.fileName(), QString());
    QTRY_COMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.first().changed.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
}

void TestMpris::propertiesChangedOnATrackChange()
{
    Rig rig(3);
    rig.list.setShowMode(ShowFileName);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);

    rig.player.finish();
    QTRY_COMPARE(recorder.changes.size(), 1);
    const ChangeRecorder::Change &change = recorder.changes.first();
    QCOMPARE(change.interface, kPlayer);
    QVERIFY(change.invalidated.isEmpty());
    // Only what changed: still playing, and Next stays possible.
    QStringList names = change.changed.keys();
    names.sort();
    QCOMPARE(names, QStringList({"CanGoPrevious", "Metadata"}));
    QCOMPARE(mapOf(change.changed.value("Metadata")).value("xesam:title").toString(), QStringLiteral("b.mp3"));
    QCOMPARE(change.changed.value("CanGoPrevious").toBool(), true);

    // Pressing Repeat at the last entry makes Next possible there.
    rig.player.finish();
    QTRY_COMPARE(recorder.changes.size(), 2);
    QCOMPARE(recorder.changes.last().changed.value("CanGoNext").toBool(), false);
    rig.setToggles(true, false);
    QTRY_COMPARE(recorder.changes.size(), 3);
    names = recorder.changes.last().changed.keys();
    names.sort();
    QCOMPARE(names, QStringList({"CanGoNext", "LoopStatus"}));
    QCOMPARE(recorder.changes.last().changed.value("CanGoNext").toBool(), true);
    QCOMPARE(recorder.changes.last().changed.value("LoopStatus").toString(), QStringLiteral("Track"));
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
    QCOMPARE(recorder.changes.first().changed.keys(), QStringList{"CanGoPrevious"});
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 1);
}

void TestMpris::loopStatusAndShuffleAreRepeatAndRandom()
{
    Rig rig(3);
    const auto set = [this](const QString &name, const QVariant &value) {
        return m_client.call(kProperties, QStringLiteral("Set"), {kPlayer, name, QVariant::fromValue(QDBusVariant(value))});
    };
    // Shown only, until the service is given the order.
    QCOMPARE(m_client.get(kPlayer, "LoopStatus").toString(), QStringLiteral("None"));
    QCOMPARE(m_client.get(kPlayer, "Shuffle").toBool(), false);
    set(QStringLiteral("Shuffle"), true);
    QVERIFY(!rig.view.order.random());
    rig.service->controlOrder(rig.view.order);

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);
    // The toolbar's toggles reach the client, each as the one property it changes.
    rig.view.order.setRepeat(true);
    QTRY_COMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.last().changed, (QVariantMap{{"LoopStatus", "Track"}}));
    QCOMPARE(m_client.get(kPlayer, "LoopStatus").toString(), QStringLiteral("Track"));

    // The client's settings reach the toggles, and come back as changes.
    QCOMPARE(set(QStringLiteral("Shuffle"), true).type(), QDBusMessage::ReplyMessage);
    QVERIFY(rig.view.order.random());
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
    QTRY_COMPARE(recorder.changes.size(), 4);
    set(0.0);
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 4);
}

void TestMpris::seekingMovesTheLoadedFile()
{
    Rig rig(2);
    const qlonglong second = 1000000;
    QCOMPARE(m_client.get(kPlayer, "CanSeek").toBool(), false);
    rig.player.setDuration(pathAt(0), 10.0);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);
    QTRY_COMPARE(m_client.get(kPlayer, "CanSeek").toBool(), true);
    QCOMPARE(m_client.get(kPlayer, "Position").toLongLong(), 0);

    SeekRecorder seeks;
    QVERIFY(m_client.bus().connect(kService, kPath, kPlayer, "Seeked", &seeks, SLOT(record(qlonglong))));
    m_client.get(kRoot, QStringLiteral("Identity"));
    const QVariant track = mapOf(m_client.get(kPlayer, "Metadata")).value("mpris:trackid");
    QVERIFY(track.value<QDBusObjectPath>().path().startsWith(QStringLiteral("/org/tonvella/")));

    m_client.call(kPlayer, "Seek", {3 * second});
    QCOMPARE(rig.player.positionMs(), 3000);
    QCOMPARE(m_client.get(kPlayer, "Position").toLongLong(), 3 * second);
    m_client.call(kPlayer, "Seek", {-10 * second});
    QCOMPARE(rig.player.positionMs(), 0);
    m_client.call(kPlayer, "SetPosition", {track, 5 * second});
    QCOMPARE(rig.player.positionMs(), 5000);
    // The id a client holds stays good while the list is sorted and added to around it.
    rig.list.insertPaths(0, {QStringLiteral("/music/z.mp3")});
    rig.list.sort();
    QCOMPARE(mapOf(m_client.get(kPlayer, "Metadata")).value("mpris:trackid"), track);
    m_client.call(kPlayer, "SetPosition", {track, 4 * second});
    QCOMPARE(rig.player.positionMs(), 4000);
    m_client.call(kPlayer, "SetPosition", {track, 5 * second});
    // Another track's id, or a point past the end, moves nothing.
    m_client.call(kPlayer, "SetPosition",
                  {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tonvella/kiro/track/999"))), second});
    m_client.call(kPlayer, "SetPosition", {track, 11 * second});
    m_client.call(kPlayer, "SetPosition", {track, -second});
    QCOMPARE(rig.player.positionMs(), 5000);
    QTRY_COMPARE(seeks.positions, (QList<qlonglong>{3 * second, 0, 5 * second, 4 * second, 5 * second}));

    // Past the end is the next entry.
    m_client.call(kPlayer, "Seek", {20 * second});
    QCOMPARE(rig.player.fileName(), pathAt(1));
    m_client.bus().disconnect(kService, kPath, kPlayer, "Seeked", &seeks, SLOT(record(qlonglong)));
}

void TestMpris::metadataTellsTheTagsOnceAndOnlyWhenTheyChange()
{
    Rig rig(2);
    rig.list.setShowMode(ShowFileName);
    QHash<QString, TagInfo> known;
    TagInfo cached;
    cached.title = QStringLiteral("Cached title");
    cached.artist = QStringLiteral("Cached artist");
    known.insert(pathAt(0), cached);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);
    const QString id = mapOf(m_client.get(kPlayer, "Metadata")).value("mpris:trackid").value<QDBusObjectPath>().path();

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);
    // What the tag cache knows, until the player tells better.
    rig.service->setKnownTags(&known);
    QTRY_COMPARE(recorder.changes.size(), 1);
    QVariantMap metadata = mapOf(recorder.changes.last().changed.value("Metadata"));
    QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("Cached title"));
    QCOMPARE(plain(metadata.value("xesam:artist")).toStringList(), QStringList{"Cached artist"});
    QVERIFY(!metadata.contains("xesam:album"));

    TagInfo told;
    told.title = QStringLiteral("Told title");
    told.album = QStringLiteral("Told album");
    rig.player.tellTags(told);
    QTRY_COMPARE(recorder.changes.size(), 2);
    QCOMPARE(recorder.changes.last().changed.keys(), QStringList{"Metadata"});
    metadata = mapOf(m_client.get(kPlayer, "Metadata"));
    QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("Told title"));
    QCOMPARE(plain(metadata.value("xesam:artist")).toStringList(), QStringList{"Cached artist"});
    QCOMPARE(metadata.value("xesam:album").toString(), QStringLiteral("Told album"));
    // Tags do not make another track.
    QCOMPARE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), id);

    // The same tags again, or known tags that did not change what is shown: no signal.
    rig.player.tellTags(told);
    known.insert(pathAt(1), cached);
    rig.service->knownTagsChanged();
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 2);
    known[pathAt(0)].album = QStringLiteral("Cached album");
    rig.service->knownTagsChanged();
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 2);

    rig.service->setKnownTags(nullptr);
    QTRY_COMPARE(recorder.changes.size(), 3);
    QVERIFY(!mapOf(recorder.changes.last().changed.value("Metadata")).contains("xesam:artist"));
}

void TestMpris::openUriPlaysAnExistingFile_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("taken");
    QTest::newRow("existing file") << "file://%1/song.mp3" << true;
    QTest::newRow("file name with a space") << "file://%1/two%20words.mp3" << true;
    QTest::newRow("missing file") << "file://%1/missing.mp3" << false;
    QTest::newRow("folder") << "file://%1" << false;
    QTest::newRow("web address") << "http://example.invalid/song.mp3" << false;
    QTest::newRow("bare path") << "%1/song.mp3" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMpris::openUriPlaysAnExistingFile()
{
    QFETCH(QString, uri);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"song.mp3", "two words.mp3"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (uri.contains(QLatin1String("%1")))
        uri = uri.arg(dir.path());
    Rig rig(2);
    const QStringList before = rig.list.paths();

    const QDBusMessage reply = m_client.call(kPlayer, "OpenUri", {uri});
    if (!taken) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        QCOMPARE(rig.list.paths(), before);
        QCOMPARE(rig.player.fileName(), QString());
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString path = QUrl(uri).toLocalFile();
    QCOMPARE(rig.list.paths(), before + QStringList{path});
    QCOMPARE(rig.list.SelectedEntry(), 2);
    QCOMPARE(rig.player.fileName(), path);
    QCOMPARE(mapOf(m_client.get(kPlayer, "Metadata")).value("xesam:url").toString(), uri);
}

void TestMpris::raiseShowsTheShownWindow()
{
    Rig rig(1);
    QWidget &main = rig.windows.main;
    main.showMinimized();
    QVERIFY(m_client.call(kRoot, "Raise").type() == QDBusMessage::ReplyMessage);
    QVERIFY(main.isVisible());
    QVERIFY(!(main.windowState() & Qt::WindowMinimized));

    // While the compact window stands in for the main window, it is the one raised.
    main.hide();
    rig.windows.compactShown = true;
    QVERIFY(m_client.call(kRoot, "Raise").type() == QDBusMessage::ReplyMessage);
    QVERIFY(rig.windows.compact.isVisible());
    QVERIFY(!main.isVisible());
}

void TestMpris::quitClosesTheMainWindowAfterTheReply()
{
    Rig rig(1);
    rig.windows.main.show();
    const QDBusMessage reply = m_client.call(kRoot, "Quit");
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(rig.windows.closes, 1);
    QVERIFY(!rig.windows.main.isVisible());
}

void TestMpris::commandLineClient()
{
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty())
        QSKIP("dbus-send is not installed");
    Rig rig(2);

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
    QCOMPARE(rig.player.fileName(), pathAt(0));
    const QString status = run({"org.freedesktop.DBus.Properties.Get", "string:" + kPlayer, "string:PlaybackStatus"});
    QVERIFY2(status.contains("\"Playing\""), qPrintable(status));
}

void TestMpris::secondPlayerTakesAnInstanceName()
{
    Rig first(1);
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst_mpris_second"));
    {
        Rig second(2, other);
        QVERIFY(second.service->isRegistered());
        const QString instance = kService + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
        QCOMPARE(second.service->busName(), instance);
        QCOMPARE(first.service->busName(), kService);

        QVERIFY(m_client.call(kPlayer, "Play", {}, instance).type() == QDBusMessage::ReplyMessage);
        QCOMPARE(second.player.fileName(), pathAt(0));
        QCOMPARE(first.player.fileName(), QString());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tst_mpris_second"));
    QVERIFY(m_client.bus().interface()->isServiceRegistered(kService));
}

void TestMpris::withoutABusNothingIsRegistered()
{
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tonvella-bus"),
                                                         QStringLiteral("tst_mpris_none"));
    QVERIFY(!none.isConnected());
    {
        Rig rig(2, none);
        QVERIFY(!rig.service->isRegistered());
        QCOMPARE(rig.service->busName(), QString());
        rig.commands.Play();
        rig.commands.Next();
        QCOMPARE(rig.player.fileName(), pathAt(1));
        QCoreApplication::processEvents();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tst_mpris_none"));
}

// Runs the tests under a session bus of their own.
int main(int argc, char **argv)
{
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QApplication app(argc, argv);
    TestMpris test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mpris.moc"
