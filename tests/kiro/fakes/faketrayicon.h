#pragma once

#include "interfaces/trayicon.h"

namespace kiro::test {

// A tray that is there or not (`available`), keeps what it was told, and lets a test
// choose menu items and click the icon.
class FakeTrayIcon final : public TrayIcon {
public:
    bool isAvailable() const override { return available; }
    void setShown(bool on) override { shown = on && available; }
    bool isShown() const override { return shown; }
    void setToolTip(const QString &text) override { toolTip = text; }

    void choose(Command command) { Q_EMIT commandChosen(command); }
    void click() { Q_EMIT clicked(); }

    bool available = true;
    bool shown = false;
    QString toolTip;
};

} // namespace kiro::test
