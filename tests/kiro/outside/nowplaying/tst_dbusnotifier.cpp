// Desktop notifications over a real, private session bus: what reaches a notification
// service, that each notification replaces the one before, and that a missing service
// costs nothing.
#include "fakes/privatebus.h"
#include "outside/nowplaying/dbusnotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace kiro;

namespace {

// Stays false until main() has tried to set up the bus; initTestCase() then reads it to decide
// whether the tests can run.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_DBUSNOTIFIER_PRIVATE_BUS";

} // namespace

// A notification service as a desktop runs it, recording every Notify.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Holds the arguments the tests compare; actions and timeout are left out. Notify() fills it
    // by position, so the order of the fields has to follow that braced list.
    struct Call {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Call> calls;
    // Raised before it is given out, so the first fresh notification gets 42. After one fresh call
    // it equals the id that call was given.
    uint nextId = 41;

public Q_SLOTS:
    // QtDBus finds the slot by name and parameter types, here susssasa{sv}i with an unsigned id as
    // the answer. Changing a type would leave the call without a matching method.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        // Recorded before the answer goes out, so a test that sees the call here can't assume that
        // the notifier already knows the id.
        calls.append({appName, replacesId, appIcon, summary, body, hints});
        Q_EMIT notified();
        // A desktop keeps the id of a notification it replaces.
        return replacesId != 0 ? replacesId : ++nextId;
    }

Q_SIGNALS:
    void notified();
};

// Each test builds its own service and notifier and uses its own connection name, so recorded
// calls and ids start afresh every time.
class TestDBusNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void notificationsReplaceOneAnother();
    void quickRunGivesTheNewestOnly();
    void withoutServiceNothingHappens();
};

void TestDBusNotifier::initTestCase()
{
    // A skip in initTestCase() makes Qt Test skip all the test functions, so none of them sends
    // notifications to the desktop's own session bus.
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestDBusNotifier::notificationsReplaceOneAnother()
{
    // A named connection is separate from the shared sessionBus(), so the service sits on the bus
    // as a client of its own.
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server1"));
    NotificationService service;
    // The object comes before the name: whoever sees the name on the bus can then already reach
    // Notify().
    QVERIFY(serverBus.registerObject(QString::fromLatin1(DBusNotifier::kPath), &service,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus.registerService(QString::fromLatin1(DBusNotifier::kService)));

    DBusNotifier notifier;
    notifier.notify(QStringLiteral("First song"), QStringLiteral("An artist"), QString());
    // Keeps the event loop running while it waits. The service lives in this same thread, so a
    // plain blocking wait would never let Notify() run.
    QTRY_COMPARE(service.calls.size(), 1);
    // A copy, since the list grows with the second call and a reference into it could dangle.
    const NotificationService::Call first = service.calls.first();
    QCOMPARE(first.appName, QStringLiteral("Tonvella"));
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.summary, QStringLiteral("First song"));
    QCOMPARE(first.body, QStringLiteral("An artist"));
    QVERIFY(!first.hints.contains(QStringLiteral("image-path")));

    // The answer has to be back before the next one can name the id.
    QTest::qWait(50);
    const QString art = QStringLiteral("/cache/tonvella/art/a b.png");
    notifier.notify(QStringLiteral("Second song"), QString(), art);
    QTRY_COMPARE(service.calls.size(), 2);
    const NotificationService::Call second = service.calls.last();
    // The first call named 0, so the service answered ++41 = 42, and the notifier has to hand that
    // id back.
    QCOMPARE(second.replacesId, 42u);
    QCOMPARE(second.summary, QStringLiteral("Second song"));
    QCOMPARE(second.body, QString());
    // The space in the name is there to test the encoding: the URL ends in a%20b.png.
    const QString url = QUrl::fromLocalFile(art).toString(QUrl::FullyEncoded);
    QCOMPARE(second.hints.value(QStringLiteral("image-path")).toString(), url);
    QCOMPARE(second.appIcon, url);

    serverBus.unregisterService(QString::fromLatin1(DBusNotifier::kService));
    serverBus.unregisterObject(QString::fromLatin1(DBusNotifier::kPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("server1"));
}

void TestDBusNotifier::quickRunGivesTheNewestOnly()
{
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server2"));
    NotificationService service;
    QVERIFY(serverBus.registerObject(QString::fromLatin1(DBusNotifier::kPath), &service,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus.registerService(QString::fromLatin1(DBusNotifier::kService)));

    DBusNotifier notifier(QDBusConnection::sessionBus());
    // The event loop does not run between these calls, so the answer to Song 1 can't be handled
    // before Song 5 is asked for. Five requests must end as two calls, with Songs 2 to 4 dropped.
    for (int i = 1; i <= 5; ++i)
        notifier.notify(QStringLiteral("Song %1").arg(i), QString(), QString());
    QTRY_COMPARE(service.calls.size(), 2);
    // The check above passes as soon as two calls are in; this pause gives a wrong third one time
    // to show up.
    QTest::qWait(100);
    QCOMPARE(service.calls.size(), 2);
    QCOMPARE(service.calls.at(0).summary, QStringLiteral("Song 1"));
    QCOMPARE(service.calls.at(1).summary, QStringLiteral("Song 5"));
    // The second names the first, so the desktop shows one.
    QCOMPARE(service.calls.at(1).replacesId, service.nextId);

    serverBus.unregisterService(QString::fromLatin1(DBusNotifier::kService));
    serverBus.unregisterObject(QString::fromLatin1(DBusNotifier::kPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("server2"));
}

void TestDBusNotifier::withoutServiceNothingHappens()
{
    // The earlier tests held this name on the same bus, so the test starts only when the bus no
    // longer lists it.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(DBusNotifier::kService)));
    DBusNotifier notifier;
    notifier.notify(QStringLiteral("Nobody listens"), QString(), QString());
    notifier.notify(QStringLiteral("Still nobody"), QString(), QString());
    // The calls end in errors that are taken quietly; once they are back a service that
    // appears gets the next notification as a fresh one.
    QTest::qWait(200);
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server3"));
    NotificationService service;
    QVERIFY(serverBus.registerObject(QString::fromLatin1(DBusNotifier::kPath), &service,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus.registerService(QString::fromLatin1(DBusNotifier::kService)));
    // Arrives only if the two failed calls did not leave the notifier waiting for an answer.
    notifier.notify(QStringLiteral("Someone listens"), QString(), QString());
    QTRY_COMPARE(service.calls.size(), 1);
    QCOMPARE(service.calls.first().summary, QStringLiteral("Someone listens"));
    // No id came back from the failed calls, so there is nothing to replace.
    QCOMPARE(service.calls.first().replacesId, 0u);
    QDBusConnection::disconnectFromBus(QStringLiteral("server3"));
}

int main(int argc, char **argv)
{
    // Comes before the application object and any use of D-Bus, because sessionBus() connects on
    // first use and keeps that bus for the whole process. This is why main() is written out here.
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestDBusNotifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbusnotifier.moc"
