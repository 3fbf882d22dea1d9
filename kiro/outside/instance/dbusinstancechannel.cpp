/*
 * Passes file lists between processes over D-Bus. The sending side makes one blocking call through
 * handOver(); the receiving side calls listen() and then gets OpenFiles() from the bus, which
 * checks the caller's user id and queues filesReceived() for the event loop. Both sides reach the
 * bus through bus(), and m_listening records whether the destructor has a name and an object to
 * give back.
 */
#include "outside/instance/dbusinstancechannel.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

namespace kiro {

DBusInstanceChannel::DBusInstanceChannel(QObject *parent)
    : InstanceChannel(parent)
{
}

DBusInstanceChannel::DBusInstanceChannel(const QDBusConnection &connection, QObject *parent)
    : InstanceChannel(parent)
    , m_connection(connection)
{
}

QDBusConnection &DBusInstanceChannel::bus()
{
    if (!m_connection)
        m_connection = QDBusConnection::sessionBus();
    return *m_connection;
}

DBusInstanceChannel::~DBusInstanceChannel()
{
    // An instance that never listened stops here; going on would open a session bus connection
    // just to unregister nothing.
    if (!m_listening)
        return;
    // The name goes before the object, the reverse of listen(), so nobody finds the name without
    // the object behind it.
    bus().unregisterService(QString::fromLatin1(kServiceName));
    bus().unregisterObject(QString::fromLatin1(kObjectPath));
}

bool DBusInstanceChannel::handOver(const QStringList &files)
{
    if (!bus().isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
                                                       QString::fromLatin1(kObjectPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("OpenFiles"));
    call << files;
    // A bus that starts services on demand must not start a player for the call: the
    // caller starts one itself.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return reply.type() == QDBusMessage::ErrorMessage
           && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

bool DBusInstanceChannel::listen()
{
    if (m_listening)
        return true;
    if (!bus().isConnected())
        return false;
    const QString path = QString::fromLatin1(kObjectPath);
    // The object is in place before the name appears, so a start that sees the name can
    // call at once.
    if (!bus().registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Fails when another process owns the name already. The object is then withdrawn, so a failed
    // listen() leaves nothing exported and can be tried again.
    if (!bus().registerService(QString::fromLatin1(kServiceName))) {
        bus().unregisterObject(path);
        return false;
    }
    m_listening = true;
    return true;
}

void DBusInstanceChannel::OpenFiles(const QStringList &files)
{
    if (!callerIsThisUser()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("The player takes files from its own user only."));
        return;
    }
    // The lambda holds its own copy of the list because it runs after this call has returned.
    QMetaObject::invokeMethod(this, [this, files] { Q_EMIT filesReceived(files); }, Qt::QueuedConnection);
}

bool DBusInstanceChannel::callerIsThisUser() const
{
    if (!calledFromDBus())
        return false;
    QDBusConnectionInterface *bus = connection().interface();
    if (!bus)
        return false;
    // The bus itself is asked for the sender's user id; a failed lookup counts as a foreign user.
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    return uid.isValid() && uid.value() == ::getuid();
}

} // namespace kiro
