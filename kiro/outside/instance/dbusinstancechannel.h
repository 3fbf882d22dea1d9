#pragma once

#include "interfaces/instancechannel.h"

#include <QDBusConnection>
#include <QDBusContext>

#include <optional>

namespace kiro {

// InstanceChannel on the user's D-Bus session bus: the running player owns the name
// org.tonvella.Kiro and offers the object /org/tonvella/Kiro with the method
// org.tonvella.Kiro.OpenFiles(as). The session bus admits only its own user's processes;
// the caller's user is checked again at each call, and calls of another user are refused
// with org.freedesktop.DBus.Error.AccessDenied.
class DBusInstanceChannel final : public InstanceChannel, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tonvella.Kiro")
public:
    static constexpr const char *kServiceName = "org.tonvella.Kiro";
    static constexpr const char *kObjectPath = "/org/tonvella/Kiro";
    static constexpr const char *kInterface = "org.tonvella.Kiro";
    // How long a start waits for a player that holds the name but does not answer.
    static constexpr int kCallTimeoutMs = 2000;

    // Works on the session bus, connected at the first call, not here: the connection is
    // a round trip the program's start should not wait for.
    explicit DBusInstanceChannel(QObject *parent = nullptr);
    // Works on `connection`; without a connected bus every call fails at once.
    explicit DBusInstanceChannel(const QDBusConnection &connection, QObject *parent = nullptr);
    // Gives the name and the object up when it listened.
    ~DBusInstanceChannel() override;

    // Calls OpenFiles on the name's owner without starting a service for it. True on an
    // answer, and on a call that timed out: the owner exists but is busy, and the bus
    // hands the call over once it reads again. False when the name has no owner, the
    // method is unknown or the call was refused.
    bool handOver(const QStringList &files) override;
    bool listen() override;

public Q_SLOTS:
    // The bus method. Answers at once; the files follow as filesReceived() from the event
    // loop, so the caller never waits on what the player does with them.
    Q_SCRIPTABLE void OpenFiles(const QStringList &files);

private:
    bool callerIsThisUser() const;
    QDBusConnection &bus();

    std::optional<QDBusConnection> m_connection;
    bool m_listening = false;
};

} // namespace kiro
