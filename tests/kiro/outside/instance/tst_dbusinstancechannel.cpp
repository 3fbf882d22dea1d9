// The hand-over channel on a session bus of the test's own, and the file facts it relies on.
#include "fakes/privatebus.h"
#include "outside/instance/dbusinstancechannel.h"
#include "outside/instance/realpathfacts.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace kiro;

namespace {

bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_DBUSINSTANCECHANNEL_PRIVATE_BUS";

// Hands `files` over from a connection and a thread of its own, as another process would:
// the listening object answers on the GUI thread, which keeps running meanwhile.
bool handOverFromElsewhere(const QStringList &files)
{
    std::atomic<int> result{-1};
    std::thread client([&] {
        const QString name = QStringLiteral("other-start");
        {
            DBusInstanceChannel channel(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
            result = channel.handOver(files) ? 1 : 0;
        }
        QDBusConnection::disconnectFromBus(name);
    });
    while (result < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return result == 1;
}

} // namespace

class TestDBusInstanceChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void handOverReachesTheListener();
    void pathFacts();
};

void TestDBusInstanceChannel::initTestCase()
{
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
}

void TestDBusInstanceChannel::handOverReachesTheListener()
{
    const QStringList files{QStringLiteral("/music/a b.mp3"), QStringLiteral("relative.ogg")};
    // Nobody listens: refused at once, so the start goes on by itself.
    QVERIFY(!handOverFromElsewhere(files));

    {
        DBusInstanceChannel first;
        QSignalSpy received(&first, &InstanceChannel::filesReceived);
        QVERIFY(first.listen());
        QVERIFY(first.listen());
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString::fromLatin1(DBusInstanceChannel::kServiceName)));
        // A second player on the same bus does not take the name over.
        DBusInstanceChannel second;
        QVERIFY(!second.listen());

        QVERIFY(handOverFromElsewhere(files));
        // Unchecked and in order: the window decides what to take.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), files);
        QVERIFY(handOverFromElsewhere({}));
        QTRY_COMPARE(received.size(), 2);
    }
    // The name goes with the listener.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(DBusInstanceChannel::kServiceName)));
    QVERIFY(!handOverFromElsewhere(files));
}

void TestDBusInstanceChannel::pathFacts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.mp3"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.close();
    const QString link = dir.filePath(QStringLiteral("env.mp3"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/environ"), link));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));

    PathFacts facts = realPathFacts(file);
    QVERIFY(facts.regularFile);
    QVERIFY(!facts.pseudoFileSystem);
    QCOMPARE(facts.canonicalPath, QFileInfo(file).canonicalFilePath());
    QVERIFY(isAcceptableMediaFile(file, facts));

    // The link leads onto /proc: a regular file there, refused all the same.
    facts = realPathFacts(link);
    QVERIFY(facts.pseudoFileSystem);
    QVERIFY(facts.canonicalPath.startsWith(QLatin1String("/proc/")));
    QVERIFY(!isAcceptableMediaFile(link, facts));

    QVERIFY(!realPathFacts(dir.filePath(QStringLiteral("folder.mp3"))).regularFile);
    facts = realPathFacts(dir.filePath(QStringLiteral("gone.mp3")));
    QVERIFY(!facts.regularFile);
    QVERIFY(facts.canonicalPath.isEmpty());
}

int main(int argc, char **argv)
{
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestDBusInstanceChannel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbusinstancechannel.moc"
