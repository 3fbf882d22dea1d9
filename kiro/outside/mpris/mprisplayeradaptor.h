#pragma once

#include "logic/playback/playercommands.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace kiro {

class PlayOrder;

// org.mpris.MediaPlayer2.Player: the transport commands and the status of the player.
// The rate is not offered: Rate, MinimumRate and MaximumRate read 1.0 and cannot be set.
// Position is the loaded file's; CanSeek is true while it runs with a known length, and
// then Seek and SetPosition move it (SetPosition only for the current track id); Seeked
// follows every move, the player area's own included. Volume is the player's volume from 0.0
// to 1.0 in steps of 0.01; a value set outside that range is brought inside, and NaN or an
// infinity leaves it unchanged. LoopStatus reads "Track" while Repeat is on (the entry
// plays again at its end) and "None" otherwise;
// Shuffle is Random. Both can be set once setOrder() gave the adaptor the play order;
// any other LoopStatus ("Playlist") is left unset, as the list has no such mode.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanControl READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
public:
    // `commands` must outlive the adaptor; `parent` is the object exported on the bus.
    MprisPlayerAdaptor(PlayerCommands &commands, QObject *parent);

    // The D-Bus value of each property that changes with the status, by property name:
    // PlaybackStatus, Metadata, CanPlay, CanPause, CanGoNext, CanGoPrevious, LoopStatus,
    // Shuffle, Volume, CanSeek.
    static QVariantMap changingProperties(const PlayerStatus &status);
    // The names of the properties of changingProperties() whose values differ between
    // the two statuses.
    static QStringList changedProperties(const PlayerStatus &before, const PlayerStatus &now);
    // "Playing", "Paused" or "Stopped".
    static QString playbackStatusText(PlayerStatus::Playing playing);
    // mpris:trackid (the loaded entry's, TrackIds), xesam:url and xesam:title of the
    // loaded file, xesam:artist (a list of one) and xesam:album when told, and
    // mpris:length when known, mpris:artUrl (a file:// URL) when it has art; only the no-track id when nothing is loaded.
    static QVariantMap metadataOf(const PlayerStatus &status);

    QString playbackStatus() const;
    QVariantMap metadata() const;
    bool canPlay() const;
    bool canPause() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canControl() const { return true; }
    bool canSeek() const;
    double rate() const { return 1.0; }
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    bool shuffle() const;
    void setShuffle(bool on);

    // Lets LoopStatus and Shuffle be set; `order` must outlive the adaptor.
    void setOrder(PlayOrder *order) { m_order = order; }

public Q_SLOTS:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    // A file:// URI of an existing regular file, not on a pseudo file system such as proc
    // or sysfs, is added to the end of the list and played; anything else is refused with org.freedesktop.DBus.Error.InvalidArgs and
    // changes nothing.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    void OpenUri(const QString &uri);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    PlayerCommands &m_commands;
    PlayOrder *m_order = nullptr;
};

} // namespace kiro
