// Two starts of the real program on a session bus of the test's own: a start with media
// files only gives them to the player that runs and ends at once, so there is one
// process, one list and one stream; a start with a list opens a window of its own.
#include "fakes/privatebus.h"
#include "fakes/silentwav.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Runs the built program as child processes and judges them from outside, by how they exit and by
// what they answer over D-Bus. main() sets this flag before the test object exists, and
// initTestCase() skips the whole run when it is false. The first test leaves its player running in
// m_first; the second needs that player and skips without it. cleanupTestCase() ends it, by force
// if it has not gone after five seconds.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_SINGLEINSTANCE_PRIVATE_BUS";
constexpr int kWaitMs = 10000;
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.tonvella");
// Its presence on the bus is taken as the sign that the running player can be given files.
const QString kHandOver = QStringLiteral("org.tonvella.Kiro");

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mediaGoesToTheRunningPlayer();
    void aListStartsAPlayerOfItsOwn();

private:
    QVariant property(const QString &name) const;
    QString playingUrl() const;
    QStringList playerNames() const;
    void startKiro(QProcess &process, const QStringList &arguments);

    QTemporaryDir m_dir;
    QStringList m_files;
    // Shared by the tests. Declared after m_dir, so it is destroyed first and the folder outlives
    // the player using it.
    QProcess m_first;
};

void TestSingleInstance::initTestCase()
{
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    QVERIFY(m_dir.isValid());
    for (const char *name : {"a.wav", "b.wav"}) {
        // The order counts: index 0 is a.wav and index 1 is b.wav, and the expected URLs are built
        // from these positions.
        m_files.append(m_dir.filePath(QLatin1String(name)));
        QVERIFY(kiro::test::writeSilentWav(m_files.last(), kiro::test::silentWavSamples(30.0)));
    }
}

void TestSingleInstance::cleanupTestCase()
{
    if (m_first.state() == QProcess::NotRunning)
        return;
    m_first.terminate();
    if (!m_first.waitForFinished(5000))
        m_first.kill();
}

void TestSingleInstance::startKiro(QProcess &process, const QStringList &arguments)
{
    // Starting from a copy passes the session bus address on, so the program joins the bus the
    // test is on; the inserts point its home, settings and cache into the scratch folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TONVELLA_AUDIO_OUTPUT"), QStringLiteral("fake"));
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("home/cache")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Relative names, from a working folder of their own: the running player has another.
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(KIRO_BINARY), arguments);
}

QVariant TestSingleInstance::property(const QString &name) const
{
    QDBusInterface properties(kMpris, QStringLiteral("/org/mpris/MediaPlayer2"),
                              QStringLiteral("org.freedesktop.DBus.Properties"));
    const QDBusReply<QVariant> reply
        = properties.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"), name);
    // A failed call gives an invalid variant. toString() turns that into an empty string, so a
    // polled comparison with real text just tries again.
    return reply.isValid() ? reply.value() : QVariant();
}

QString TestSingleInstance::playingUrl() const
{
    const QVariant metadata = property(QStringLiteral("Metadata"));
    QVariantMap map;
    // The map inside the variant arrives still marshalled, as a QDBusArgument, and has to be
    // streamed out before a key can be looked up.
    metadata.value<QDBusArgument>() >> map;
    return map.value(QStringLiteral("xesam:url")).toString();
}

QStringList TestSingleInstance::playerNames() const
{
    QStringList names = QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
    // Leaves out the bus's own name and unique connection names such as :1.5, which are listed as
    // well.
    names = names.filter(QStringLiteral("tonvella"), Qt::CaseInsensitive);
    // Gives a fixed order to compare with: org.mpris... sorts before org.tonvella...
    names.sort();
    return names;
}

void TestSingleInstance::mediaGoesToTheRunningPlayer()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    startKiro(m_first, {m_files.at(0)});
    QVERIFY(m_first.waitForStarted());
    // Without this wait the second start could come too early to find a player to hand its file
    // to.
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(kHandOver), kWaitMs);
    const QString urlA = QUrl::fromLocalFile(m_files.at(0)).toString(QUrl::FullyEncoded);
    const QString urlB = QUrl::fromLocalFile(m_files.at(1)).toString(QUrl::FullyEncoded);
    QTRY_COMPARE_WITH_TIMEOUT(playingUrl(), urlA, kWaitMs);

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    // A bare name, while urlB holds the full path: the later comparison succeeds only if the name
    // was resolved on the way.
    startKiro(second, {QStringLiteral("b.wav")});
    QVERIFY(second.waitForFinished(kWaitMs));
    const qint64 elapsed = clock.elapsed();
    qInfo("the second start ended after %lld ms", elapsed);
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // Well above the usual figure, so that a loaded machine does not fail it; a start
    // that opened a window of its own would run until terminated.
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));

    // One player, whose list now holds a and b, playing b.
    QCOMPARE(playerNames(), QStringList({kMpris, kHandOver}));
    QTRY_COMPARE_WITH_TIMEOUT(playingUrl(), urlB, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"),
                              kWaitMs);
    // With the list a, b and b playing there is no next entry. One step back must then reach a,
    // which has none before it, so the checks down to CanGoPrevious pin both the content and the
    // order of the list.
    QCOMPARE(property(QStringLiteral("CanGoNext")).toBool(), false);
    QDBusInterface player(kMpris, QStringLiteral("/org/mpris/MediaPlayer2"),
                          QStringLiteral("org.mpris.MediaPlayer2.Player"));
    player.call(QStringLiteral("Previous"));
    QTRY_COMPARE_WITH_TIMEOUT(playingUrl(), urlA, kWaitMs);
    QCOMPARE(property(QStringLiteral("CanGoPrevious")).toBool(), false);
    QCOMPARE(m_first.state(), QProcess::Running);
}

void TestSingleInstance::aListStartsAPlayerOfItsOwn()
{
    if (m_first.state() != QProcess::Running)
        QSKIP("needs the player of the test before");
    QFile list(m_dir.filePath(QStringLiteral("list.m3u")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Full paths, with CRLF after the last line too: two files give two complete lines.
    list.write((m_files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    list.close();

    QProcess own;
    startKiro(own, {QStringLiteral("list.m3u")});
    QVERIFY(own.waitForStarted());
    // Its remote control takes the name a second player gets.
    QTRY_COMPARE_WITH_TIMEOUT(playerNames().size(), 3, kWaitMs);
    QCOMPARE(own.state(), QProcess::Running);
    own.terminate();
    QVERIFY(own.waitForFinished(kWaitMs));
    QCOMPARE(m_first.state(), QProcess::Running);
}

int main(int argc, char **argv)
{
    // Comes before the first use of sessionBus(), which connects once and keeps that connection.
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
