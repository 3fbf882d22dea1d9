/*
 * Sends notifications one call at a time. notify() sends at once when no call is open, else it
 * parks the request in m_next; answered() runs when the call ends, whether by reply, error or
 * timeout, and sends the parked one. m_waiting is true exactly while a call is open.
 */
#include "outside/nowplaying/dbusnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <QVariantMap>

namespace kiro {

namespace {

// Long enough for a desktop that starts its notification service on demand.
constexpr int kCallTimeoutMs = 10000;

} // namespace

DBusNotifier::DBusNotifier(QObject *parent)
    : QObject(parent)
{
}

DBusNotifier::DBusNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

void DBusNotifier::notify(const QString &summary, const QString &body, const QString &imagePath)
{
    const Request request{summary, body, imagePath};
    if (m_waiting) {
        // Overwrites a request already parked: with A on its way, B and then C lead to A and C
        // being sent, never B.
        m_next = request;
        return;
    }
    send(request);
}

void DBusNotifier::send(const Request &request)
{
    if (!m_connection)
        m_connection = QDBusConnection::sessionBus();
    // Leaves before m_waiting is set, since no answer would come to clear it.
    if (!m_connection->isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tonvella")}};
    QString icon = QStringLiteral("tonvella");
    if (!request.imagePath.isEmpty()) {
        const QString url = QUrl::fromLocalFile(request.imagePath).toString(QUrl::FullyEncoded);
        hints.insert(QStringLiteral("image-path"), url);
        icon = url;
    }
    // Order and integer types must match the signature of Notify. An id of 0 replaces nothing, and
    // -1 leaves the display time to the service.
    call << QStringLiteral("Tonvella") << m_shownId << icon << request.summary << request.body << QStringList()
         << hints << qint32(-1);
    m_waiting = true;
    auto *watcher = new QDBusPendingCallWatcher(m_connection->asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<quint32> reply = *finished;
        // An error becomes 0, which the service never gives as an id.
        answered(reply.isValid() ? reply.value() : 0);
    });
}

void DBusNotifier::answered(quint32 id)
{
    m_waiting = false;
    // A failed call keeps the last id: what is on show is still that notification.
    if (id != 0)
        m_shownId = id;
    if (m_next) {
        // Copied out and cleared first, or the same request would go out again after the next
        // answer.
        const Request next = *m_next;
        m_next.reset();
        send(next);
    }
}

} // namespace kiro
