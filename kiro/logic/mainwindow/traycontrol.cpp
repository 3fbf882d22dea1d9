/*
 * Keeps a tray icon in step with a stored option and with the player. Menu commands and clicks on
 * the icon go out to the player or the window's callbacks, while changes in the player come back
 * as a tooltip. The flag m_on gates that return path, so changes are ignored until restore() or
 * setOption() has switched the icon on.
 */
#include "logic/mainwindow/traycontrol.h"

#include "interfaces/messageboxes.h"
#include "interfaces/settingsstore.h"
#include "logic/settings/storedsettings.h"

#include <QFileInfo>

namespace kiro {

namespace {

const QString kTitle = QStringLiteral("Tonvella");

} // namespace

QString trayToolTip(const PlayerStatus &status)
{
    if (status.path.isEmpty())
        return kTitle;
    // Only the last path component is shown: "/music/a/song.ogg" gives "Tonvella - song.ogg".
    return kTitle + QStringLiteral(" - ") + QFileInfo(status.path).fileName();
}

TrayControl::TrayControl(TrayIcon *tray, PlayerCommands &commands, SettingsStore &settings,
                         MessageBoxes &messages, Window window, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_commands(commands)
    , m_settings(settings)
    , m_messages(messages)
    , m_window(std::move(window))
{
    if (!m_tray)
        return;
    connect(m_tray, &TrayIcon::commandChosen, this, &TrayControl::carryOut);
    connect(m_tray, &TrayIcon::clicked, this, [this] {
        if (m_window.showOrHide)
            m_window.showOrHide();
    });
    connect(&m_commands, &PlayerCommands::changed, this, &TrayControl::scheduleFollow);
}

void TrayControl::scheduleFollow()
{
    // While an update is queued, further changes need none of their own, because followStatus()
    // reads the status when it runs.
    if (!m_on || m_followPending)
        return;
    m_followPending = true;
    // Once per operation, with the state it left: a search or a list load changes the
    // list many times over, and the status looks the loaded file up in the list.
    QMetaObject::invokeMethod(this, [this] {
        m_followPending = false;
        followStatus();
    }, Qt::QueuedConnection);
}

bool TrayControl::restore()
{
    const bool on = stored::trayOption(m_settings.GetSetting(stored::kSection, stored::kShowInTray));
    if (on && m_tray && m_tray->isAvailable()) {
        m_on = true;
        followStatus();
        m_tray->setShown(true);
    }
    return m_on;
}

bool TrayControl::setOption(bool on)
{
    if (on && !(m_tray && m_tray->isAvailable())) {
        m_messages.show(kTitle, QStringLiteral("The desktop has no system tray, so the player cannot show in it."),
                        MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        return m_on;
    }
    m_on = on;
    // Switching off without a tray skips this block but still stores the option.
    if (m_tray) {
        if (on)
            followStatus();
        m_tray->setShown(on);
    }
    m_settings.SaveSetting(stored::kSection, stored::kShowInTray, stored::flagText(on));
    return m_on;
}

void TrayControl::carryOut(TrayIcon::Command command)
{
    switch (command) {
    case TrayIcon::Command::PlayPause: m_commands.PlayPause(); break;
    case TrayIcon::Command::Previous: m_commands.Previous(); break;
    case TrayIcon::Command::Next: m_commands.Next(); break;
    case TrayIcon::Command::Stop: m_commands.Stop(); break;
    case TrayIcon::Command::Exit:
        // Calling an empty std::function throws, so the window may leave this callback unset.
        if (m_window.exit)
            m_window.exit();
        break;
    }
}

void TrayControl::followStatus()
{
    // The option may have been switched off after the update was queued.
    if (!m_on || !m_tray)
        return;
    const QString text = trayToolTip(m_commands.status());
    // m_toolTip starts empty and the text never is, so the first call always sets the tooltip.
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    m_tray->setToolTip(text);
}

} // namespace kiro
