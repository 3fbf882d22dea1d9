#pragma once

class QWidget;

namespace kiro {

// Where a window stands among the desktop's others. The real one is
// outside/desktop/realquellin.h.
class WindowStacking {
public:
    virtual ~WindowStacking() = default;

    // Keeps `window` above all other windows (true) or gives it ordinary stacking.
    virtual void SetAlwaysOnTop(QWidget *window, bool onTop) const = 0;
};

} // namespace kiro
