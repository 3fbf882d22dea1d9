#pragma once

#include "interfaces/desktopnotifier.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace kiro {

// Notifications through org.freedesktop.Notifications (method Notify) on the session
// bus. Each notification replaces the one before it: the id the service gave the last
// one goes with the next as replaces_id. While a call is on its way the newest request
// waits for its answer, so a quick run of files still gives one notification. A missing
// service, or no bus, gives nothing and no message.
class DBusNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    // The session bus, reached at the first notification (not at start-up).
    explicit DBusNotifier(QObject *parent = nullptr);
    // `connection` in place of the session bus.
    explicit DBusNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    void notify(const QString &summary, const QString &body, const QString &imagePath) override;

private:
    struct Request {
        QString summary;
        QString body;
        QString imagePath;
    };
    void send(const Request &request);
    void answered(quint32 id);

    std::optional<QDBusConnection> m_connection;
    // The id of the notification on show; 0 before the first.
    quint32 m_shownId = 0;
    bool m_waiting = false;
    std::optional<Request> m_next;
};

} // namespace kiro
