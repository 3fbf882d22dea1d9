#pragma once

class QWidget;

namespace kiro {

// The windows as a remote control reaches them. The main window implements it. It lives
// with the remote control, not among the interfaces: no logic reaches a window through it.
class MprisWindow {
public:
    virtual ~MprisWindow() = default;
    // The window the user has of the player: the compact window while it is the one
    // shown (the main window hidden), the main window otherwise. Never null.
    virtual QWidget *shownWindow() = 0;
    // Closes the main window so that its close sequence runs, which ends the program.
    virtual void closeMainWindow() = 0;
};

} // namespace kiro
