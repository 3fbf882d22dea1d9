#pragma once

#include <QObject>

namespace kiro {

// The player's volume: a level from 0 to 100 and a mute that silences without losing it.
// The player area's slider and mute button, the sound output (and through the player the
// desktop's controls) and the per-user settings bind to the signals, so that whoever
// moves the volume, everyone follows from this one state.
//
// Two kinds of change: a choice (setLevel(), setMuted(), choose()) is heard, so it tells
// heardChanged() and, when the level moved, levelChosen(); assign() only shows a volume
// the output already has and tells neither. levelChanged() and mutedChanged() follow every
// change of either kind, for what shows the state.
class PlayerVolume : public QObject {
    Q_OBJECT
public:
    // Starts unmuted at `level`, brought inside 0 to 100.
    explicit PlayerVolume(int level = 100, QObject *parent = nullptr);

    // The volume state that `owner` carries as a direct child (the player area does), so
    // that who holds the area reaches the state without knowing the widget; null when
    // `owner` is null or carries none.
    static PlayerVolume *of(const QObject *owner);

    // The level kept between runs, muted or not.
    int level() const { return m_level; }
    bool muted() const { return m_muted; }
    // The volume heard: 0 while muted, else the level.
    int heard() const { return m_muted ? 0 : m_level; }

    // The user moved the level to `level` (brought inside 0 to 100): a mute ends, as the
    // user wants to hear what was chosen. Nothing when the level is already that.
    void setLevel(int level);
    // The user muted or unmuted; nothing when the mute already is so. The level stays.
    void setMuted(bool muted);
    // A volume chosen from outside the player area (the desktop's controls, the stored
    // level): the level moves to `percent` (brought inside 0 to 100) as by setLevel(); when
    // it already is there, a mute ends.
    void choose(int percent);
    // Shows `percent` (brought inside 0 to 100) as the level, unmuted, without telling it
    // as heard. While muted, 0 keeps the mute: the silence is what is heard either way.
    void assign(int percent);

Q_SIGNALS:
    void levelChanged(int level);
    void mutedChanged(bool muted);
    // A choice changed what may be heard; `percent` is heard().
    void heardChanged(int percent);
    // A choice moved the level to `level`.
    void levelChosen(int level);

private:
    // Sets the state, telling levelChanged() and mutedChanged() for what differs.
    void show(int level, bool muted);

    int m_level;
    bool m_muted = false;
};

} // namespace kiro
