/*
 * Puts the player on the bus and tells clients what changed. The constructor exports the two
 * adaptors, claims a name and only then listens for changes; a failure on the way leaves the name
 * empty, which marks the service as not registered. A change goes through scheduleUpdate(), which
 * queues publishChanges(), and that compares the present status with the one last published and
 * sends the difference.
 */
#include "outside/mpris/mprisservice.h"

#include "outside/mpris/mprisplayeradaptor.h"
#include "outside/mpris/mprisrootadaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace kiro {

MprisService::MprisService(PlayerCommands &commands, MprisWindow &window, QDBusConnection connection,
                           QObject *parent)
    : QObject(parent)
    , m_commands(commands)
    , m_connection(std::move(connection))
{
    // Both adaptors stay null here, so later code has to test m_player before using it.
    if (!m_connection.isConnected())
        return;
    m_root = new MprisRootAdaptor(window, this);
    m_player = new MprisPlayerAdaptor(commands, this);
    if (!m_connection.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return;

    // The object is in place before the name appears, so a client that sees the name can
    // call at once.
    const QString name = QString::fromLatin1(kServiceName);
    const QString instanceName = name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first and the loop stops at the first success, so at most one name
    // is held.
    for (const QString &candidate : {name, instanceName}) {
        if (m_connection.registerService(candidate)) {
            m_busName = candidate;
            break;
        }
    }
    if (m_busName.isEmpty()) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        return;
    }

    // The baseline for the first comparison, taken before any change can be reported.
    m_published = m_commands.status();
    connect(&m_commands, &PlayerCommands::changed, this, &MprisService::scheduleUpdate);
}

MprisService::~MprisService()
{
    if (!isRegistered())
        return;
    // The name goes before the object, the reverse of registration, so the name never stands
    // without an object behind it.
    m_connection.unregisterService(m_busName);
    m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
}

void MprisService::controlOrder(PlayOrder &order)
{
    if (m_player)
        m_player->setOrder(&order);
}

void MprisService::setKnownTags(TagsView tags)
{
    m_commands.setKnownTags(tags);
}

void MprisService::knownTagsChanged()
{
    m_commands.tagsKnown();
}

void MprisService::refuseCall(const QString &message)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, message);
}

void MprisService::scheduleUpdate()
{
    // A pass already queued will read the status afresh, so it covers this change too.
    if (m_updatePending)
        return;
    m_updatePending = true;
    // One signal per operation, with the state the operation left: the list, the
    // sequencing and the player change one after another inside it.
    QMetaObject::invokeMethod(this, &MprisService::publishChanges, Qt::QueuedConnection);
}

void MprisService::publishChanges()
{
    // Cleared before the status is read, so a change reported from here on queues a pass of its
    // own.
    m_updatePending = false;
    const PlayerStatus now = m_commands.status();
    const QStringList names = MprisPlayerAdaptor::changedProperties(m_published, now);
    m_published = now;
    // A value changed and set back before this pass ran, such as a quick pause and resume, sends
    // nothing.
    if (names.isEmpty())
        return;

    const QVariantMap all = MprisPlayerAdaptor::changingProperties(now);
    QVariantMap changed;
    for (const QString &name : names)
        changed.insert(name, all.value(name));
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties sent without their value; it is empty because each
    // changed one carries its new value.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    m_connection.send(signal);
}

} // namespace kiro
