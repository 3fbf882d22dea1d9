#pragma once

#include "logic/playback/playercommands.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace kiro {

class MprisPlayerAdaptor;
class PlayOrder;
class MprisRootAdaptor;
class MprisWindow;

// The player on the D-Bus session bus as an MPRIS 2 media player, so that media keys and
// the desktop's media controls drive it: the object /org/mpris/MediaPlayer2 with the
// interfaces org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player, under the name
// org.mpris.MediaPlayer2.tonvella. Without a bus it does nothing, and the player runs on.
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.tonvella";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    // Registers on `connection` when it is connected. When another player holds the name,
    // takes "org.mpris.MediaPlayer2.tonvella.instance" followed by the process id, as the
    // desktop expects of a second running copy. `commands` and `window` must outlive
    // this object. Changes of status are published from the event loop, after the
    // operation that made them, as one org.freedesktop.DBus.Properties.PropertiesChanged
    // signal naming the changed properties only.
    MprisService(PlayerCommands &commands, MprisWindow &window,
                 QDBusConnection connection = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // Leaves the bus.
    ~MprisService() override;

    // Lets the remote control set Repeat (LoopStatus) and Random (Shuffle) on `order`,
    // which must outlive this object. Without it both are only shown.
    void controlOrder(PlayOrder &order);

    // Tags known of files by path (the tag scanner's), shown in Metadata for what the
    // player has not told of the loaded file; null for none. `tags` must outlive this
    // object or be replaced first. Call knownTagsChanged() when it changed, so that
    // Metadata is published again if it differs.
    void setKnownTags(TagsView tags);
    void knownTagsChanged();

    // Inside a call from the bus to one of the interfaces: answers it with the error
    // org.freedesktop.DBus.Error.InvalidArgs and `message` instead of a reply.
    void refuseCall(const QString &message);

    // True when the object and a bus name are registered.
    bool isRegistered() const { return !m_busName.isEmpty(); }
    // The bus name held; empty when not registered.
    const QString &busName() const { return m_busName; }

private:
    void scheduleUpdate();
    void publishChanges();

    PlayerCommands &m_commands;
    QDBusConnection m_connection;
    MprisRootAdaptor *m_root = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
    QString m_busName;
    PlayerStatus m_published;
    bool m_updatePending = false;
};

} // namespace kiro
