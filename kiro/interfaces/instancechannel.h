#pragma once

#include <QObject>
#include <QStringList>

namespace kiro {

// The way between two starts of the player on one desktop session: a later start hands
// the media files of its command line to the player that runs, which opens them. The real
// one is a service of the user's D-Bus session bus (outside/instance/dbusinstancechannel.h).
// Every call is made on the GUI thread, and the signal arrives there.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~InstanceChannel() override = default;

    // Offers `files` to a running player. True when one took the call: the starting
    // process may then end. False, at once, when no player listens or the channel is
    // unavailable; the caller then starts a player of its own.
    virtual bool handOver(const QStringList &files) = 0;
    // Makes this player the one later starts hand over to. True when it listens; false
    // when it cannot (no bus, or another player already listens), and nothing arrives.
    virtual bool listen() = 0;

Q_SIGNALS:
    // Files handed over by another start, unchecked, as that start sent them; emitted
    // from the event loop after the sender's call was answered.
    void filesReceived(const QStringList &files);
};

} // namespace kiro
