#include "windows/mainwindow/traywiring.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace kiro {

TrayWiring::TrayWiring(QMainWindow &window, QMenu &options, TrayIcon *tray, PlayerCommands &commands,
                       SettingsStore &settings, MessageBoxes &messages, TrayControl::Window actions)
    : QObject(&window)
    , m_control(tray, commands, settings, messages, std::move(actions))
{
    options.addSeparator();
    mnuTray = options.addAction(QStringLiteral("Show in &tray"));
    mnuTray->setObjectName(QStringLiteral("mnuTray"));
    mnuTray->setCheckable(true);
    // A refused choice leaves the option off: the mark is set from the outcome, not
    // from the click.
    connect(mnuTray, &QAction::triggered, this, [this](bool on) { mnuTray->setChecked(m_control.setOption(on)); });
}

void TrayWiring::restore()
{
    mnuTray->setChecked(m_control.restore());
}

} // namespace kiro
