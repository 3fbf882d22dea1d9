#pragma once

#include "logic/mainwindow/traycontrol.h"

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace kiro {

// The Options menu's "Show in tray" item (`mnuTray`, checkable) over a TrayControl: the
// check mark shows whether the icon is shown, also after a refused choice.
class TrayWiring : public QObject {
    Q_OBJECT
public:
    // Adds the item at the end of `options`, after a separator. `tray` may be null;
    // every reference must outlive this object, which `window` owns.
    TrayWiring(QMainWindow &window, QMenu &options, TrayIcon *tray, PlayerCommands &commands,
               SettingsStore &settings, MessageBoxes &messages, TrayControl::Window actions);

    // The stored option, applied once the window runs; the check mark follows.
    void restore();

    QAction *mnuTray = nullptr;

private:
    TrayControl m_control;
};

} // namespace kiro
