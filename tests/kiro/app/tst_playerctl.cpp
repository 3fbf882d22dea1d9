// The real program under a desktop's media-player client, playerctl, on a session bus
// of its own: what a media key or a panel applet does must reach the player and come
// back as the player's state.
#include "fakes/privatebus.h"
#include "fakes/silentwav.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>


namespace {

// Set in main before the tests run; initTestCase skips everything when it is false.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_PLAYERCTL_PRIVATE_BUS";
// An upper limit, not a delay: the QTRY macros poll and go on as soon as the condition holds.
constexpr int kWaitMs = 10000;

} // namespace

// One program serves all the tests, and they run in the order declared. The second test counts on
// the playlist as the first leaves it, so neither reordering them nor running the second alone
// keeps its steps right.
class TestPlayerctl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void transportAndProperties();
    void metadataFromTagsAndTrackIdsPerEntry();

private:
    QString ctl(const QStringList &arguments);
    // Text that is not a number, an empty answer included, gives 0. The checks below therefore
    // expect values whose tolerance leaves 0 out, such as 10 ± 0.5 or 0.3 ± 0.001.
    double number(const QStringList &arguments) { return ctl(arguments).toDouble(); }

    // Declared before m_program and so destroyed after it: the folder outlives the program that
    // uses it.
    QTemporaryDir m_dir;
    QString m_playerctl;
    // Entries 0 and 1 are in the playlist the program starts with; entry 2 is opened later by the
    // client.
    QStringList m_files;
    // Stays empty when sox is not installed, and the metadata test then skips itself.
    QString m_tagged;
    QProcess m_program;
};

void TestPlayerctl::initTestCase()
{
    // Comes before any process is started, so without a private bus the test does not disturb the
    // user's own session.
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    m_playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    if (m_playerctl.isEmpty())
        QSKIP("playerctl is not installed");
    QVERIFY(m_dir.isValid());
    // Long enough that nothing ends while the client works on it.
    for (const char *name : {"a.wav", "b.wav"}) {
        m_files.append(m_dir.filePath(QLatin1String(name)));
        QVERIFY(kiro::test::writeSilentWav(m_files.last(), kiro::test::silentWavSamples(30.0)));
    }
    QFile list(m_dir.filePath(QStringLiteral("list.m3u")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The first file twice: two entries of one path are two tracks.
    list.write((m_files.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + m_files.first()
                + QStringLiteral("\r\n"))
                   .toUtf8());
    // Not in the list: opened from the client.
    m_files.append(m_dir.filePath(QStringLiteral("c.wav")));
    // Appended after the list's text was put together, so c.wav stays out of it: the program
    // starts with a, b, a.
    QVERIFY(kiro::test::writeSilentWav(m_files.last(), kiro::test::silentWavSamples(30.0)));
    // Writes are buffered until the file is closed, and the program reads it as soon as it starts.
    list.close();
    // Tagged as a tagger writes it: title, artist and album as Vorbis comments.
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (!sox.isEmpty()) {
        m_tagged = m_dir.filePath(QStringLiteral("tagged.flac"));
        QCOMPARE(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                         QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--comment"),
                                         QStringLiteral("TITLE=Blue Tune"), QStringLiteral("--add-comment"),
                                         QStringLiteral("ARTIST=The Band"), QStringLiteral("--add-comment"),
                                         QStringLiteral("ALBUM=First Record"), m_tagged, QStringLiteral("synth"),
                                         QStringLiteral("30"), QStringLiteral("sine"), QStringLiteral("440")}),
                 0);
    }

    // Starting from the test's own environment lets the program inherit the same session bus as
    // playerctl, which ctl starts without changes. The folders below keep it away from the user's
    // settings and caches, and the offscreen platform needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TONVELLA_AUDIO_OUTPUT"), QStringLiteral("fake"));
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("home/cache")));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(KIRO_BINARY), {list.fileName()});
    QVERIFY(m_program.waitForStarted());
    // Until the player has its name on the bus, a command would find nobody to act on it. Whole
    // lines are compared, so a longer name that merely contains this one does not count.
    QTRY_VERIFY_WITH_TIMEOUT(ctl({QStringLiteral("--list-all")}).split(QLatin1Char('\n')).contains(QStringLiteral("tonvella")),
                             kWaitMs);
}

void TestPlayerctl::cleanupTestCase()
{
    // Also covers a run that was skipped before the program was started.
    if (m_program.state() == QProcess::NotRunning)
        return;
    // Asks first, so the program can close down in its own way, and kills it only after five
    // seconds.
    m_program.terminate();
    if (!m_program.waitForFinished(5000))
        m_program.kill();
}

// Runs one playerctl process to its end for each call. A client that takes over five seconds gives
// an empty string, which looks the same as a property that is not set; trimming takes off the line
// end so answers can be compared exactly.
QString TestPlayerctl::ctl(const QStringList &arguments)
{
    QProcess client;
    client.start(m_playerctl, QStringList{QStringLiteral("--player=tonvella")} + arguments);
    if (!client.waitForFinished(5000))
        return QString();
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

void TestPlayerctl::transportAndProperties()
{
    const QString status = QStringLiteral("status");
    // Fully encoded, because the client prints the address in its percent-encoded form.
    const QString url = QUrl::fromLocalFile(m_files.at(0)).toString(QUrl::FullyEncoded);
    const QString nextUrl = QUrl::fromLocalFile(m_files.at(1)).toString(QUrl::FullyEncoded);
    const QStringList urlOf{QStringLiteral("metadata"), QStringLiteral("xesam:url")};

    // The client returning does not mean that the player has changed, so state is polled after
    // each command, with a new client for each try.
    ctl({QStringLiteral("play")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({status}), QStringLiteral("Playing"), kWaitMs);
    QCOMPARE(ctl(urlOf), url);
    QVERIFY(!ctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}).isEmpty());
    // The length is told once the engine knows it, which may be just after Playing.
    QTRY_VERIFY_WITH_TIMEOUT(number({QStringLiteral("metadata"), QStringLiteral("mpris:length")}) > 29e6, kWaitMs);
    // Paused before the moves below, so the position stands still while clients are started;
    // playing on would carry it out of the half-second tolerance.
    ctl({QStringLiteral("pause")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({status}), QStringLiteral("Paused"), kWaitMs);

    // Absolute and relative moves, in seconds.
    ctl({QStringLiteral("position"), QStringLiteral("10")});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(number({QStringLiteral("position")}) - 10.0) < 0.5, kWaitMs);
    // A trailing plus makes the move relative: 10 + 5 gives the 15 expected next.
    ctl({QStringLiteral("position"), QStringLiteral("5+")});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(number({QStringLiteral("position")}) - 15.0) < 0.5, kWaitMs);

    ctl({QStringLiteral("volume"), QStringLiteral("0.3")});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(number({QStringLiteral("volume")}) - 0.3) < 0.001, kWaitMs);
    // Loop and shuffle are each turned on and then off again. Left on, shuffle could send "next"
    // to another entry than b.
    ctl({QStringLiteral("loop"), QStringLiteral("Track")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({QStringLiteral("loop")}), QStringLiteral("Track"), kWaitMs);
    ctl({QStringLiteral("loop"), QStringLiteral("None")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({QStringLiteral("loop")}), QStringLiteral("None"), kWaitMs);
    ctl({QStringLiteral("shuffle"), QStringLiteral("On")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({QStringLiteral("shuffle")}), QStringLiteral("On"), kWaitMs);
    ctl({QStringLiteral("shuffle"), QStringLiteral("Off")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({QStringLiteral("shuffle")}), QStringLiteral("Off"), kWaitMs);

    // Sent while paused on a: it must both move to b and start playing.
    ctl({QStringLiteral("next")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(urlOf), nextUrl, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ctl({status}), QStringLiteral("Playing"), kWaitMs);
    ctl({QStringLiteral("previous")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(urlOf), url, kWaitMs);
    ctl({QStringLiteral("stop")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl({status}), QStringLiteral("Stopped"), kWaitMs);

    // A file from outside the list joins it and plays.
    const QString opened = QUrl::fromLocalFile(m_files.at(2)).toString(QUrl::FullyEncoded);
    // Leaves c as the fourth and current entry, where the next test takes over.
    ctl({QStringLiteral("open"), opened});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(urlOf), opened, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ctl({status}), QStringLiteral("Playing"), kWaitMs);
}

void TestPlayerctl::metadataFromTagsAndTrackIdsPerEntry()
{
    if (m_tagged.isEmpty())
        QSKIP("sox is not installed: no tagged file for the test");
    const QStringList urlOf{QStringLiteral("metadata"), QStringLiteral("xesam:url")};
    const QStringList idOf{QStringLiteral("metadata"), QStringLiteral("mpris:trackid")};
    const auto field = [this](const char *name) {
        return ctl({QStringLiteral("metadata"), QString::fromLatin1(name)});
    };

    // The list is a, b, a, c (opened before); the tagged file joins it at the end.
    ctl({QStringLiteral("open"), QUrl::fromLocalFile(m_tagged).toString(QUrl::FullyEncoded)});
    // Waiting for the exact tag also makes sure that the tagged file is the current entry before
    // its id is read.
    QTRY_COMPARE_WITH_TIMEOUT(field("xesam:title"), QStringLiteral("Blue Tune"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(field("xesam:artist"), QStringLiteral("The Band"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(field("xesam:album"), QStringLiteral("First Record"), kWaitMs);
    // playerctl quotes an object path as GLib prints it.
    const QString tagged = ctl(idOf);
    QVERIFY2(tagged.contains(QStringLiteral("/org/tonvella/kiro/track/")), qPrintable(tagged));
    ctl({QStringLiteral("position"), QStringLiteral("3")});
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(number({QStringLiteral("position")}) - 3.0) < 0.5, kWaitMs);
    // A move within the track must not give it a new id, since clients take a changed id for a new
    // track.
    QCOMPARE(ctl(idOf), tagged);

    // A file without tags: its display name (folder and file) is the title, and no
    // artist is made up.
    const QString url = QUrl::fromLocalFile(m_files.at(0)).toString(QUrl::FullyEncoded);
    // From the tagged file, fifth in the list, two steps back pass c and reach the second a.
    for (int step = 0; step < 2; ++step)
        ctl({QStringLiteral("previous")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(urlOf), url, kWaitMs);
    const QString display = QFileInfo(m_dir.path()).fileName() + QStringLiteral("/a.wav");
    QTRY_COMPARE_WITH_TIMEOUT(field("xesam:title"), display, kWaitMs);
    // One look is enough, as the title above has already changed to this file's; an artist left
    // from the tagged file would show here.
    QVERIFY(field("xesam:artist").isEmpty());
    const QString second = ctl(idOf);

    // The first entry of the same file is another track; back on the second, its id again.
    for (int step = 0; step < 2; ++step)
        ctl({QStringLiteral("previous")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(urlOf), url, kWaitMs);
    // Both entries of a have the same address, so the check above can pass before either step has
    // taken effect. The id is what tells them apart.
    QTRY_VERIFY_WITH_TIMEOUT(ctl(idOf) != second, kWaitMs);
    const QString first = ctl(idOf);
    QVERIFY(first.contains(QStringLiteral("/org/tonvella/kiro/track/")));
    // With the check above, the two entries of a and the tagged file are shown to have three
    // different ids.
    QVERIFY(first != tagged);
    // Forward again over b to the third entry. Its earlier id must return, so an id belongs to the
    // entry and is not made anew each time it plays.
    for (int step = 0; step < 2; ++step)
        ctl({QStringLiteral("next")});
    QTRY_COMPARE_WITH_TIMEOUT(ctl(idOf), second, kWaitMs);
    QCOMPARE(ctl(urlOf), url);
}

// Written out instead of using a QTEST macro because the private bus has to be settled before the
// application object exists. A QCoreApplication is enough: the windows belong to the program under
// test, which is a separate process.
int main(int argc, char **argv)
{
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestPlayerctl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerctl.moc"
