// MPRIS metadata and track ids over a real, private session bus: what a client is told
// of the track on show, when it is told again, and the ids it seeks and opens by.
#include "fakes/privatebus.h"
#include "outside/mpris/mprisrig.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace kiro;
using namespace kiro::test;

namespace {

// Set by main(): false when no dbus-daemon is installed and the tests must skip.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_MPRISMETADATA_PRIVATE_BUS";

} // namespace

// Receives org.mpris.MediaPlayer2.Player.Seeked.
class SeekRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the positions in order of arrival, in microseconds as the bus sends them, so the whole
    // sequence can be compared and a wrong order shows up too.
    QList<qlonglong> positions;

public Q_SLOTS:
    // Has to stay a slot with exactly this signature: QDBusConnection::connect() looks it up at
    // run time by the text in SLOT(record(qlonglong)), so a mismatch makes connect() return false
    // instead of failing to compile.
    void record(qlonglong position) { positions.append(position); }
};

// Each test builds its own Rig, drives the player and the list directly, and reads the outcome
// through m_client as a client on the bus would. Signals arrive through the event loop and are
// awaited with QTRY_COMPARE, while the effect of a method call is checked as soon as the call
// returns.
class TestMprisMetadata : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playerPropertiesFollowThePlayer();
    void propertiesChangedOnATrackChange();
    void seekingMovesTheLoadedFile();
    void metadataTellsTheTagsOnceAndOnlyWhenTheyChange();
    void openUriPlaysAnExistingFile_data();
    void openUriPlaysAnExistingFile();
    void metadataNamesTheArtOfTheLoadedFile();

private:
    // Constructed with the test object, so after main() has called runOnPrivateBus() and made the
    // QApplication. initTestCase() checks its connection before the tests use it.
    Client m_client;
};

void TestMprisMetadata::initTestCase()
{
    // A skip inside initTestCase() makes QTest skip all the test functions, so none of them has to
    // ask for the bus again.
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the private session bus is not reachable");
    QVERIFY(m_client.bus().isConnected());
}

void TestMprisMetadata::playerPropertiesFollowThePlayer()
{
    Rig rig(3);
    rig.list.setShowMode(ShowFileName);
    // The length is given in seconds and comes back in microseconds: 1.25 is read below as an
    // mpris:length of 1250000.
    rig.player.setDuration(pathAt(0), 1.25);

    // The list has entries but no file is loaded yet, so play is possible while pause, next,
    // previous and seek are not.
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
    // The key list is compared whole: without a track the map still carries a track id, but no
    // url, title or length.
    QCOMPARE(noTrack.keys(), QStringList{"mpris:trackid"});
    QCOMPARE(noTrack.value("mpris:trackid").value<QDBusObjectPath>().path(),
             QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

    rig.playback.StartPlaying(false);
    // The test plays the player's part here, reporting the state that PlaybackStatus then shows.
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
    // The new entry sits at index 1, right behind the playing a.mp3, so the end of this track
    // moves on to it.
    rig.player.finish();
    rig.player.report(PlayState::Playing);
    const QVariantMap unknown = mapOf(m_client.get(kPlayer, "Metadata"));
    // The space becomes %20 and the # becomes %23. Left as it is, the # would start a URL fragment
    // and cut the file name short.
    QCOMPARE(unknown.value("xesam:url").toString(), QStringLiteral("file:///music/x%20%231.mp3"));
    QVERIFY(!unknown.contains("mpris:length"));
    QVERIFY(unknown.value("mpris:trackid") != track.value("mpris:trackid"));
}

void TestMprisMetadata::propertiesChangedOnATrackChange()
{
    Rig rig(3);
    rig.list.setShowMode(ShowFileName);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);

    ChangeRecorder recorder;
    // Subscribed only once the first track plays, so the changes counted from here begin with the
    // move to the second one.
    Subscription subscription(m_client, recorder);

    rig.player.finish();
    QTRY_COMPARE(recorder.changes.size(), 1);
    // This reference points into the recorder's list, which grows with each signal. It is used
    // only up to the next finish(), and must not be used after that.
    const ChangeRecorder::Change &change = recorder.changes.first();
    QCOMPARE(change.interface, kPlayer);
    // An empty list means the new values travel in the signal itself, so a client need not read
    // them again.
    QVERIFY(change.invalidated.isEmpty());
    // Only what changed: still playing, and Next stays possible.
    QStringList names = change.changed.keys();
    names.sort();
    QCOMPARE(names, QStringList({"CanGoPrevious", "Metadata"}));
    QCOMPARE(mapOf(change.changed.value("Metadata")).value("xesam:title").toString(), QStringLiteral("b.mp3"));
    // Moving from the first to the second of three entries gives Previous somewhere to go.
    QCOMPARE(change.changed.value("CanGoPrevious").toBool(), true);

    // Pressing Repeat at the last entry makes Next possible there.
    rig.player.finish();
    QTRY_COMPARE(recorder.changes.size(), 2);
    // The third entry is the last one, so with Repeat off there is nothing after it.
    QCOMPARE(recorder.changes.last().changed.value("CanGoNext").toBool(), false);
    rig.setToggles(true, false);
    QTRY_COMPARE(recorder.changes.size(), 3);
    names = recorder.changes.last().changed.keys();
    names.sort();
    // One toggle changes two properties, and both have to come in a single signal; two separate
    // signals would fail this comparison.
    QCOMPARE(names, QStringList({"CanGoNext", "LoopStatus"}));
    QCOMPARE(recorder.changes.last().changed.value("CanGoNext").toBool(), true);
    QCOMPARE(recorder.changes.last().changed.value("LoopStatus").toString(), QStringLiteral("Track"));
}

void TestMprisMetadata::seekingMovesTheLoadedFile()
{
    Rig rig(2);
    // The bus counts in microseconds, the player's position in milliseconds and setDuration() in
    // seconds. Seek by 3 * second is 3000000 on the bus and 3000 in positionMs().
    const qlonglong second = 1000000;
    QCOMPARE(m_client.get(kPlayer, "CanSeek").toBool(), false);
    // The later steps lean on this length of ten seconds: 5 s lies inside it, 11 s and 25 s lie
    // past it.
    rig.player.setDuration(pathAt(0), 10.0);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);
    // QTRY_COMPARE evaluates its expression again on each pass, so this asks over the bus until
    // the answer is true.
    QTRY_COMPARE(m_client.get(kPlayer, "CanSeek").toBool(), true);
    QCOMPARE(m_client.get(kPlayer, "Position").toLongLong(), 0);

    SeekRecorder seeks;
    QVERIFY(m_client.bus().connect(kService, kPath, kPlayer, "Seeked", &seeks, SLOT(record(qlonglong))));
    // The value is of no interest, only the round trip. The bus handles the messages of one
    // connection in order, so once this reply is here the subscription made by connect() is in
    // force and the first Seeked cannot be missed.
    m_client.get(kRoot, QStringLiteral("Identity"));
    // Kept as a variant so that it goes back to SetPosition with its object path type, not as a
    // plain string.
    const QVariant track = mapOf(m_client.get(kPlayer, "Metadata")).value("mpris:trackid");
    QVERIFY(track.value<QDBusObjectPath>().path().startsWith(QStringLiteral("/org/tonvella/")));

    m_client.call(kPlayer, "Seek", {3 * second});
    QCOMPARE(rig.player.positionMs(), 3000);
    QCOMPARE(m_client.get(kPlayer, "Position").toLongLong(), 3 * second);
    // Seek is relative: 3 s less 10 s would be -7 s, which is held at the start of the file.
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
    // Puts the position back to 5 s, which none of the three refused calls below asks for (1 s, 11
    // s and -1 s), so a call that did move it would be seen.
    m_client.call(kPlayer, "SetPosition", {track, 5 * second});
    // Another track's id, or a point past the end, moves nothing.
    m_client.call(kPlayer, "SetPosition",
                  {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tonvella/kiro/track/999"))), second});
    m_client.call(kPlayer, "SetPosition", {track, 11 * second});
    m_client.call(kPlayer, "SetPosition", {track, -second});
    QCOMPARE(rig.player.positionMs(), 5000);
    // One signal for each of the five moves that took place, carrying the position reached and not
    // the one asked for: the seek by -10 s is reported as 0.
    QTRY_COMPARE(seeks.positions, (QList<qlonglong>{3 * second, 0, 5 * second, 4 * second, 5 * second}));

    // Past the end is the next entry.
    m_client.call(kPlayer, "Seek", {20 * second});
    // 5 s plus 20 s is 25 s, past the length of 10 s. After the sort z.mp3 no longer stands in
    // front, and b.mp3 follows a.mp3.
    QCOMPARE(rig.player.fileName(), pathAt(1));
    // The client outlives this local recorder, so the connection is taken off before the recorder
    // goes.
    m_client.bus().disconnect(kService, kPath, kPlayer, "Seeked", &seeks, SLOT(record(qlonglong)));
}

void TestMprisMetadata::metadataTellsTheTagsOnceAndOnlyWhenTheyChange()
{
    Rig rig(2);
    rig.list.setShowMode(ShowFileName);
    // Handed to the service by address and edited afterwards, so it has to stay alive until
    // setKnownTags(nullptr) below. Being declared after the rig, it is destroyed before it.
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
    // A tag nobody knows leaves its key out, rather than sending an empty text.
    QVERIFY(!metadata.contains("xesam:album"));

    // The artist is left empty on purpose. Tags are merged field by field: the told title replaces
    // the cached one, the cached artist stays, and the album is added.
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
    // This entry belongs to the other file, which is not loaded, so nothing on show changes.
    known.insert(pathAt(1), cached);
    rig.service->knownTagsChanged();
    // A signal that must not come cannot be waited for, so the event loop runs for 100 ms to give
    // a wrong one time to arrive.
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 2);
    // The player has already told an album, which wins over this one, so the metadata comes out
    // the same.
    known[pathAt(0)].album = QStringLiteral("Cached album");
    rig.service->knownTagsChanged();
    QTest::qWait(100);
    QCOMPARE(recorder.changes.size(), 2);

    rig.service->setKnownTags(nullptr);
    QTRY_COMPARE(recorder.changes.size(), 3);
    // Only the known tags had an artist, so it goes away with them.
    QVERIFY(!mapOf(recorder.changes.last().changed.value("Metadata")).contains("xesam:artist"));
}

void TestMprisMetadata::openUriPlaysAnExistingFile_data()
{
    QTest::addColumn<QString>("uri");
    // Says whether the address is to be accepted. The %1 in the rows stands for the temporary
    // folder, which exists only once the test runs.
    QTest::addColumn<bool>("taken");
    QTest::newRow("existing file") << "file://%1/song.mp3" << true;
    QTest::newRow("file name with a space") << "file://%1/two%20words.mp3" << true;
    QTest::newRow("missing file") << "file://%1/missing.mp3" << false;
    // The folder exists, so this row shows that existing is not enough: it has to be a file.
    QTest::newRow("folder") << "file://%1" << false;
    QTest::newRow("web address") << "http://example.invalid/song.mp3" << false;
    // Names a file that does exist, but without a scheme it is not a file URL.
    QTest::newRow("bare path") << "%1/song.mp3" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMprisMetadata::openUriPlaysAnExistingFile()
{
    QFETCH(QString, uri);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The files stay empty, since opening needs them only to exist.
    for (const char *name : {"song.mp3", "two words.mp3"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Rows without the marker are left alone, as arg() warns when it has nothing to replace. It
    // fills only the lowest-numbered marker, so in the row with a space %1 is replaced and %20 is
    // kept.
    if (uri.contains(QLatin1String("%1")))
        uri = uri.arg(dir.path());
    Rig rig(2);
    const QStringList before = rig.list.paths();

    const QDBusMessage reply = m_client.call(kPlayer, "OpenUri", {uri});
    if (!taken) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        // A refused address leaves no trace: the list is as before and no file is loaded.
        QCOMPARE(rig.list.paths(), before);
        QCOMPARE(rig.player.fileName(), QString());
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString path = QUrl(uri).toLocalFile();
    QCOMPARE(rig.list.paths(), before + QStringList{path});
    // Two entries were there at 0 and 1, so the appended file is number 2.
    QCOMPARE(rig.list.SelectedEntry(), 2);
    QCOMPARE(rig.player.fileName(), path);
    // The address has to come back just as it was given, with the space still written as %20.
    QCOMPARE(mapOf(m_client.get(kPlayer, "Metadata")).value("xesam:url").toString(), uri);
}

void TestMprisMetadata::metadataNamesTheArtOfTheLoadedFile()
{
    Rig rig(2);
    rig.playback.StartPlaying(false);
    rig.player.report(PlayState::Playing);
    QVERIFY(!mapOf(m_client.get(kPlayer, "Metadata")).contains("mpris:artUrl"));

    ChangeRecorder recorder;
    Subscription subscription(m_client, recorder);
    rig.commands.showArt(pathAt(0), QStringLiteral("/cache/tonvella/art/a #1.png"));
    QTRY_COMPARE(recorder.changes.size(), 1);
    QCOMPARE(recorder.changes.last().changed.keys(), QStringList{"Metadata"});
    const QVariantMap metadata = mapOf(recorder.changes.last().changed.value("Metadata"));
    QCOMPARE(metadata.value("mpris:artUrl").toString(), QStringLiteral("file:///cache/tonvella/art/a%20%231.png"));

    // Art of another file than the loaded one is not shown; neither is art after a stop.
    rig.player.finish();
    QTRY_COMPARE(recorder.changes.size(), 2);
    // The picture shown for the first file must not linger once the second one is loaded.
    QVERIFY(!mapOf(m_client.get(kPlayer, "Metadata")).contains("mpris:artUrl"));
    rig.commands.showArt(pathAt(1), QStringLiteral("/cache/b.png"));
    QTRY_COMPARE(mapOf(m_client.get(kPlayer, "Metadata")).value("mpris:artUrl").toString(),
                 QStringLiteral("file:///cache/b.png"));
    rig.playback.StopPlaying();
    // After a stop the picture goes along with the rest, and only the track id remains.
    QTRY_COMPARE(mapOf(m_client.get(kPlayer, "Metadata")).keys(), QStringList{"mpris:trackid"});
}

// Runs the tests under a session bus of their own.
int main(int argc, char **argv)
{
    // Has to run before the application and the client exist. Qt keeps the session bus connection
    // once it is made, so one opened earlier would stay on the bus of the user's session.
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QApplication app(argc, argv);
    TestMprisMetadata test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mprismetadata.moc"
