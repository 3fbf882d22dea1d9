#pragma once

#include "interfaces/soundshaping.h"

#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace kiro {

class SettingsStore;
class frmEqualizer;

// The sound commands of the Options menu: the "ReplayGain" submenu ("Off", "Track",
// "Album", a pre-amplification submenu of 3 dB steps, "Prevent clipping") and
// "Equalizer..." (Ctrl+E), which opens the equalizer window. At construction it reads
// the sound settings from the store and hands them to the sound chain, so they hold from
// the first file; every change from the menu goes to the chain at once and to the store.
class SoundMenu : public QObject {
    Q_OBJECT
public:
    // Adds the items at the end of `options`. `store` and `sound` must outlive this
    // object; `owner` (the main window) becomes the parent of it and of the equalizer
    // window.
    SoundMenu(QMenu &options, SettingsStore &store, SoundShaping &sound, QWidget &owner);

    // The equalizer window, shown and brought to the front; made on first use.
    void openEqualizer();
    // The equalizer window while it is open, else null.
    frmEqualizer *equalizerWindow() const;

private:
    void buildReplayGain(QMenu &options);
    void showReplayGain();
    void changeReplayGain(const ReplayGainSettings &settings);

    SettingsStore &m_store;
    SoundShaping &m_sound;
    QWidget &m_owner;
    QAction *m_off = nullptr;
    QAction *m_track = nullptr;
    QAction *m_album = nullptr;
    QActionGroup *m_preamps = nullptr;
    QAction *m_preventClipping = nullptr;
    QPointer<frmEqualizer> m_equalizer;
};

} // namespace kiro
