#pragma once

#include "interfaces/trayicon.h"
#include "logic/playback/playercommands.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kiro {

class MessageBoxes;
class SettingsStore;

// The tooltip of the tray icon for `status`: "Tonvella - " and the loaded file's name
// while a file is loaded, "Tonvella" otherwise.
QString trayToolTip(const PlayerStatus &status);

// The option "Show in tray" (stored::kShowInTray, read by stored::trayOption(); absent
// is off) and the tray icon it shows: its menu carries out the remote
// control's commands, a click on it shows or hides the main window, and its tooltip
// follows the loaded file once control is back in the event loop.
class TrayControl : public QObject {
    Q_OBJECT
public:
    // What the window lends the tray.
    struct Window {
        std::function<void()> showOrHide; // a click on the icon
        std::function<void()> exit;       // "Exit": the main window's close sequence
    };

    // `tray` may be null: the desktop then counts as having no tray. Every reference,
    // and `tray`, must outlive this object. Shows nothing until restore() or setOption().
    TrayControl(TrayIcon *tray, PlayerCommands &commands, SettingsStore &settings, MessageBoxes &messages,
                Window window, QObject *parent = nullptr);

    // The stored option at start: on ("True") shows the icon when the desktop has a tray;
    // without a tray the icon stays away without a message and the stored value is kept.
    // Returns whether the icon is shown.
    bool restore();
    // The user sets the option. On with a tray: the icon shows and "True" is stored. On
    // without one: a box tells so, nothing is stored, and the option stays off. Off: the
    // icon goes and "False" is stored. Returns whether the option is on afterwards.
    bool setOption(bool on);
    // True while the icon is shown.
    bool isOn() const { return m_on; }

private:
    void carryOut(TrayIcon::Command command);
    void scheduleFollow();
    void followStatus();

    TrayIcon *m_tray;
    PlayerCommands &m_commands;
    SettingsStore &m_settings;
    MessageBoxes &m_messages;
    Window m_window;
    bool m_on = false;
    QString m_toolTip;
    bool m_followPending = false;
};

} // namespace kiro
