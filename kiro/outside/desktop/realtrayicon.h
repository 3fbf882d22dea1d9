#pragma once

#include "interfaces/trayicon.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kiro {

// TrayIcon over QSystemTrayIcon, with the program's icon. The icon and its menu are made
// when first shown, so that a player without the option pays nothing for them.
class RealTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit RealTrayIcon(QObject *parent = nullptr);
    ~RealTrayIcon() override;

    bool isAvailable() const override;
    void setShown(bool shown) override;
    bool isShown() const override;
    void setToolTip(const QString &text) override;

private:
    void build();

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr; // a child of this object, once built
    QString m_toolTip;
};

} // namespace kiro
