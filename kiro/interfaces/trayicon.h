#pragma once

#include <QObject>
#include <QString>

namespace kiro {

// The player's icon in the desktop's system tray, with its menu. The real one is a
// QSystemTrayIcon (outside/desktop/realtrayicon.h); tests use a fake. Every call is made
// on the GUI thread, and every signal arrives there.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The tray menu's items, top to bottom: "Play/Pause", "Previous", "Next", "Stop" and,
    // after a separator, "Exit".
    enum class Command { PlayPause, Previous, Next, Stop, Exit };
    Q_ENUM(Command)

    using QObject::QObject;
    ~TrayIcon() override = default;

    // True when the desktop has a system tray to show the icon in.
    virtual bool isAvailable() const = 0;
    // Shows the icon (true) or takes it away. Showing without a tray shows nothing.
    virtual void setShown(bool shown) = 0;
    virtual bool isShown() const = 0;
    // The text shown when the pointer rests on the icon.
    virtual void setToolTip(const QString &text) = 0;

Q_SIGNALS:
    // An item of the icon's menu was chosen.
    void commandChosen(TrayIcon::Command command);
    // The icon itself was clicked (not its menu).
    void clicked();
};

} // namespace kiro
