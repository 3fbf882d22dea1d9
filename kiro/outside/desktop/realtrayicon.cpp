/*
 * Shows a system tray icon with a command menu and passes clicks and menu choices on as signals.
 * setShown(true) builds both on its first call; until then the tool tip is only remembered and
 * isShown() is false.
 */
#include "outside/desktop/realtrayicon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace kiro {

RealTrayIcon::RealTrayIcon(QObject *parent)
    : TrayIcon(parent)
{
}

// The icon goes before its menu, which it refers to.
RealTrayIcon::~RealTrayIcon()
{
    // As a child, the icon would otherwise be deleted by the base class destructor, which runs
    // after m_menu has been destroyed.
    delete m_icon;
}

bool RealTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void RealTrayIcon::setShown(bool shown)
{
    // Hiding an icon that was never shown builds nothing.
    if (shown && !m_icon)
        build();
    if (m_icon)
        m_icon->setVisible(shown);
}

bool RealTrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void RealTrayIcon::setToolTip(const QString &text)
{
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
}

void RealTrayIcon::build()
{
    // Held by this object because setContextMenu() does not take ownership of the menu.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    const auto item = [this](const QString &caption, Command command) {
        QAction *action = m_menu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, command] { Q_EMIT commandChosen(command); });
    };
    item(QStringLiteral("Play/Pause"), Command::PlayPause);
    item(QStringLiteral("Previous"), Command::Previous);
    item(QStringLiteral("Next"), Command::Next);
    item(QStringLiteral("Stop"), Command::Stop);
    m_menu->addSeparator();
    item(QStringLiteral("Exit"), Command::Exit);

    m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/tonvella.svg")), this);
    m_icon->setContextMenu(m_menu.get());
    // Brings in a text that was set before the icon existed.
    m_icon->setToolTip(m_toolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click counts; double clicks, middle clicks and requests for the menu send
        // no clicked().
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked();
    });
}

} // namespace kiro
