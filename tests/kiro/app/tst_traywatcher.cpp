// The real program's tray icon as a desktop panel sees it: on X11 Qt shows the icon as a
// StatusNotifierItem when a panel keeps the watcher on the session bus. The test is that
// panel, on a bus and an X server of its own: it takes the item, reads its tooltip, clicks
// it and picks from its menu.
#include "fakes/xauthcookie.h"
#include "fakes/privatebus.h"
#include "fakes/silentwav.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using kiro::test::writeCookie;

namespace {

// Plays the desktop panel for one running program. initTestCase() puts the Watcher on the bus,
// starts an X server, writes settings that turn the tray icon on, and only then starts the program
// with two files. The item's registration reaches the Watcher through this process's event loop,
// and the tests use the recorded bus name and path to read the item's properties, activate it and
// click in its menu. They build on one another: the later two skip when no item has registered,
// and the last expects to move on from the first file.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_TRAYWATCHER_PRIVATE_BUS";
constexpr int kWaitMs = 10000;
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.tonvella");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");


// A dbusmenu layout node: (id, properties, children as variants of nodes). Returns the id
// of the first node below or at `node` whose label, without mnemonic marks, is `label`.
int findEntry(const QDBusArgument &node, const QString &label)
{
    // Stays -1 if the node cannot be read, which is also the result for no match.
    int id = -1;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    // Underscores mark the access key, so "_Next" is compared as "Next". A node without a label,
    // as a root may be, compares as an empty string.
    int found = properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_')) == label ? id : -1;
    node.beginArray();
    // Goes on after a match, so that the array is read to its end before endArray().
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        // Each child is wrapped in a variant, so it has to be unwrapped to an argument of its own
        // before the recursion can read it as a node.
        const int inChild = findEntry(child.variant().value<QDBusArgument>(), label);
        // Keeps the earliest match, and the node's own before its children's. For a root 0 with
        // the children 1 "_Play" and 2 "_Next", a search for "Next" goes from -1 over -1 to 2.
        if (found < 0)
            found = inChild;
    }
    node.endArray();
    node.endStructure();
    return found;
}

} // namespace

// The panel's side of the protocol: items register here, and a host is always there.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    // A client asks this to learn whether anything displays items; false would tell it that a tray
    // item has no one to show it.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }
    // Each item as (bus name, object path).
    QList<QPair<QString, QString>> items() const { return m_where; }

public Q_SLOTS:
    // `service` is a bus name (the item at /StatusNotifierItem) or an object path on the
    // caller's connection.
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // The message parameter is filled in by Qt from the incoming call and is no argument of
        // the D-Bus method; it is what tells the caller's connection when only a path was given.
        const bool isPath = service.startsWith(QLatin1Char('/'));
        // From the caller :1.7, "/Item" is stored as (:1.7, /Item); the bus name
        // "org.example.Item" is stored as (org.example.Item, /StatusNotifierItem).
        m_where.append({isPath ? message.service() : service,
                        isPath ? service : QStringLiteral("/StatusNotifierItem")});
        m_items.append(service);
        Q_EMIT StatusNotifierItemRegistered(service);
    }
    // Accepted without effect, since isHostRegistered() is true from the start.
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
    QList<QPair<QString, QString>> m_where;
};

class TestTrayWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theItemRegistersAndNamesThePlayingFile();
    void activatingHidesAndShowsTheWindow();
    void itsMenuCarriesOutNext();

private:
    bool startServer(const QString &xvfb);
    QString xdotool(const QStringList &arguments, bool *ok = nullptr);
    bool windowShown();
    QVariant mprisProperty(const QString &name) const;
    QString playingUrl() const;
    QVariant itemProperty(const QString &name) const;
    QString toolTipTitle() const;

    // Declared before the processes, so it is destroyed after them: the authority file, the
    // settings and the media stay in place while they run.
    QTemporaryDir m_dir;
    QStringList m_files;
    Watcher m_watcher;
    QProcess m_xvfb;
    QString m_authFile;
    // Empty as long as no server has answered; the retry loop in initTestCase() goes by that.
    QString m_display;
    QString m_xdotool;
    QProcess m_program;
};

void TestTrayWatcher::initTestCase()
{
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed; the program cannot be started on a private display");
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_xdotool.isEmpty(), "xdotool is missing (scripts/install-deps installs it)");
    QVERIFY(m_dir.isValid());

    // The watcher is there before the program: Qt looks for it once, at the icon's start.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the service name, so a client that sees the name finds the object
    // behind it.
    QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                   | QDBusConnection::ExportAllProperties));
    QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    m_authFile = m_dir.filePath(QStringLiteral("Xauthority"));
    QVERIFY2(writeCookie(m_authFile), "no private authority file");
    // A server that took a display number first makes ours try again.
    for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt) {
        // A server that started but did not answer in time may still run, and a QProcess cannot be
        // started again until its old process has ended.
        if (!startServer(xvfb) && m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
    QVERIFY2(!m_display.isEmpty(), "no private X server answered");

    for (const char *name : {"a.wav", "b.wav"}) {
        m_files.append(m_dir.filePath(QLatin1String(name)));
        QVERIFY(kiro::test::writeSilentWav(m_files.last(), kiro::test::silentWavSamples(30.0)));
    }
    const QString config = m_dir.filePath(QStringLiteral("home/config"));
    // QFile creates the file but not the folders above it.
    QVERIFY(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/Pellworth.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Kiro]\nShowInTray=True\n");
    // Flushes the settings to disk before the program starts and reads them.
    settings.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("XAUTHORITY"), m_authFile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt's own theme of a desktop without a name, whatever desktop runs the test.
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    environment.insert(QStringLiteral("TONVELLA_AUDIO_OUTPUT"), QStringLiteral("fake"));
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    // The folder the settings were written to above; with another one the program would not see
    // ShowInTray.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("home/cache")));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The order of the arguments is the order the tests rely on: a.wav first, b.wav as the next.
    m_program.start(QStringLiteral(KIRO_BINARY), m_files);
    QVERIFY(m_program.waitForStarted());
    // The name on the bus shows that the program has come far enough to be controlled; a started
    // process alone does not.
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(kMpris), kWaitMs);
}

bool TestTrayWatcher::startServer(const QString &xvfb)
{
    // The server writes the display it picked once it accepts connections; -noreset keeps
    // it up between clients.
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-auth"), m_authFile, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    // Ends with a whole line, with the server's death or after 15 seconds. The same timer goes on
    // in the second loop, so both waits share that limit.
    while (!m_xvfb.canReadLine() && m_xvfb.state() == QProcess::Running && timer.elapsed() < 15000)
        m_xvfb.waitForReadyRead(500);
    // The line "7" with its newline becomes the display ":7"; a server that wrote nothing leaves
    // the string empty.
    const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    if (number.isEmpty())
        return false;
    // Set before the probe below, because xdotool() takes its DISPLAY from this member.
    m_display = QLatin1Char(':') + number;
    // A client let in with our cookie proves the socket leads to our server.
    while (timer.elapsed() < 15000 && m_xvfb.state() == QProcess::Running) {
        bool ok = false;
        xdotool({QStringLiteral("getdisplaygeometry")}, &ok);
        if (ok)
            return true;
        QTest::qWait(50);
    }
    // Back to empty, or the caller would take the unanswered display for a working one.
    m_display.clear();
    return false;
}

void TestTrayWatcher::cleanupTestCase()
{
    // The program goes first, so that it can close down while its display still exists.
    for (QProcess *process : {&m_program, &m_xvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

QString TestTrayWatcher::xdotool(const QStringList &arguments, bool *ok)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("XAUTHORITY"), m_authFile);
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(m_xdotool, arguments);
    // Also false when the tool could not be started. That has to be part of the result, since a
    // QProcess that never ran still reports a normal exit with code 0.
    const bool finished = tool.waitForFinished(10000);
    if (ok)
        *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // Whatever was printed, even after a failure; callers that must tell the two apart pass `ok`.
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

bool TestTrayWatcher::windowShown()
{
    // The search prints the ids of the matching visible windows, so no output means that none is
    // shown.
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^Tonvella")})
                .isEmpty();
}

QVariant TestTrayWatcher::mprisProperty(const QString &name) const
{
    QDBusInterface properties(kMpris, kMprisPath, kProperties);
    const QDBusReply<QVariant> reply
        = properties.call(QStringLiteral("Get"), QStringLiteral("org.mpris.MediaPlayer2.Player"), name);
    // A failed call gives an invalid variant, which reads as an empty string in the comparisons.
    return reply.isValid() ? reply.value() : QVariant();
}

QString TestTrayWatcher::playingUrl() const
{
    QVariantMap map;
    // The metadata map comes still marshalled inside the variant and is streamed out here.
    mprisProperty(QStringLiteral("Metadata")).value<QDBusArgument>() >> map;
    return map.value(QStringLiteral("xesam:url")).toString();
}

QVariant TestTrayWatcher::itemProperty(const QString &name) const
{
    // Without a registered item there is no address to ask; the invalid variant lets a caller
    // treat this like a failed call.
    if (m_watcher.items().isEmpty())
        return QVariant();
    const auto &[service, path] = m_watcher.items().constFirst();
    QDBusInterface properties(service, path, kProperties);
    const QDBusReply<QVariant> reply = properties.call(QStringLiteral("Get"), kItemInterface, name);
    return reply.isValid() ? reply.value() : QVariant();
}

// The tooltip is (icon name, icon pixmaps, title, text); a panel shows the title.
QString TestTrayWatcher::toolTipTitle() const
{
    const QVariant toolTip = itemProperty(QStringLiteral("ToolTip"));
    // Covers a missing item and a failed call: the empty title makes a polled comparison try
    // again.
    if (!toolTip.canConvert<QDBusArgument>())
        return QString();
    const QDBusArgument argument = toolTip.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    // The argument is a stream read strictly in order, so the icon pixmaps have to be stepped
    // through to reach the title behind them, even though their values are dropped.
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    // Both strings are read, to take the structure to its end before it is closed.
    argument >> title >> text;
    argument.endStructure();
    return title;
}

void TestTrayWatcher::theItemRegistersAndNamesThePlayingFile()
{
    // The polling also runs the event loop that delivers the registration to m_watcher. Exactly
    // one item is expected, since the other tests address the first in the list.
    QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items().size(), 1, kWaitMs);
    QCOMPARE(itemProperty(QStringLiteral("Status")).toString(), QStringLiteral("Active"));

    QDBusInterface player(kMpris, kMprisPath, QStringLiteral("org.mpris.MediaPlayer2.Player"));
    // Asked for outright, so the test does not depend on whether the program begins to play by
    // itself.
    player.call(QStringLiteral("Play"));
    QTRY_COMPARE_WITH_TIMEOUT(mprisProperty(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"),
                              kWaitMs);
    QCOMPARE(playingUrl(), QUrl::fromLocalFile(m_files.at(0)).toString(QUrl::FullyEncoded));
    // The title carries the bare file name, without its folder. It is polled because it may follow
    // the playback state a little later.
    QTRY_COMPARE_WITH_TIMEOUT(toolTipTitle(), QStringLiteral("Tonvella - a.wav"), kWaitMs);
}

void TestTrayWatcher::activatingHidesAndShowsTheWindow()
{
    if (m_watcher.items().isEmpty())
        QSKIP("needs the item of the test before");
    // The starting point has to be certain: from a hidden window the first activation would show
    // it, and the loop below expects the opposite.
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(), kWaitMs);
    const auto &[service, path] = m_watcher.items().constFirst();
    QDBusInterface item(service, path, kItemInterface);
    // The state expected after each click: the first hides the window, the second brings it back.
    for (const bool shown : {false, true}) {
        // The arguments are a screen position, which an item may use to place what it opens.
        const QDBusMessage reply = item.call(QStringLiteral("Activate"), 10, 10);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        // The new state is awaited before the next click, as both clicks send the same request and
        // only the window's state tells them apart.
        QTRY_COMPARE_WITH_TIMEOUT(windowShown(), shown, kWaitMs);
    }
    // Hiding the only window seen here must not have ended the program.
    QCOMPARE(m_program.state(), QProcess::Running);
}

void TestTrayWatcher::itsMenuCarriesOutNext()
{
    if (m_watcher.items().isEmpty())
        QSKIP("needs the item of the test before");
    const auto &[service, path] = m_watcher.items().constFirst();
    // The property is of the object path type, not a string, hence the detour; a failed read gives
    // an empty path.
    const QString menuPath = itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QVERIFY(!menuPath.isEmpty());
    QDBusInterface menu(service, menuPath, QStringLiteral("com.canonical.dbusmenu"));
    // Asks from the root, id 0, for all levels below it, -1, and for the label property only,
    // which is what findEntry() compares.
    const QDBusMessage layout
        = menu.call(QStringLiteral("GetLayout"), 0, -1, QStringList{QStringLiteral("label")});
    // The reply is a revision number and the root node; the size is checked before argument 1 is
    // taken as that node.
    QVERIFY2(layout.type() == QDBusMessage::ReplyMessage && layout.arguments().size() == 2,
             qPrintable(layout.errorMessage()));
    const int next = findEntry(layout.arguments().at(1).value<QDBusArgument>(), QStringLiteral("Next"));
    // Rules out both -1, no such entry, and 0, the root itself.
    QVERIFY(next > 0);

    // The types have to match the method's signature: a nested QDBusVariant for the event's data
    // and an unsigned 0u for the timestamp.
    const QDBusMessage event = menu.call(QStringLiteral("Event"), next, QStringLiteral("clicked"),
                                         QVariant::fromValue(QDBusVariant(0)), 0u);
    QVERIFY2(event.type() == QDBusMessage::ReplyMessage, qPrintable(event.errorMessage()));
    // Goes from a.wav, which the first test left playing, to b.wav. The reply above only confirms
    // that the event arrived, so the effect is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(playingUrl(), QUrl::fromLocalFile(m_files.at(1)).toString(QUrl::FullyEncoded),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toolTipTitle(), QStringLiteral("Tonvella - b.wav"), kWaitMs);
}

int main(int argc, char **argv)
{
    // Has to come before anything uses sessionBus(), whose connection is made once and then kept;
    // the watcher and the program must meet on the same bus.
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestTrayWatcher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_traywatcher.moc"
