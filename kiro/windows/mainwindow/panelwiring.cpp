#include "windows/mainwindow/panelwiring.h"

#include "interfaces/settingsstore.h"
#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"
#include "outside/player/playerpanel.h"

namespace kiro {

void connectPanelCommands(QWidget *playerArea, PlayerCommands &commands, QObject *context)
{
    auto *panel = qobject_cast<PlayerPanel *>(playerArea);
    if (!panel)
        return;
    QObject::connect(panel, &PlayerPanel::previousClicked, context, [&commands] { commands.Previous(); });
    QObject::connect(panel, &PlayerPanel::nextClicked, context, [&commands] { commands.Next(); });
}

void keepPanelVolume(QWidget *playerArea, SettingsStore &settings, QObject *context)
{
    auto *panel = qobject_cast<PlayerPanel *>(playerArea);
    if (!panel)
        return;
    const QString section = QStringLiteral("Kiro");
    const QString key = QStringLiteral("Volume");
    bool ok = false;
    const int stored = settings.GetSetting(section, key, QString()).trimmed().toInt(&ok);
    if (ok && stored >= 0 && stored <= 100)
        panel->chooseVolume(stored);
    // The level is kept, not the volume heard: a mute is not a level to start at.
    QObject::connect(panel, &PlayerPanel::volumeLevelChosen, context, [&settings, section, key](int percent) {
        settings.SaveSetting(section, key, QString::number(percent));
    });
}

void forgetSkipsOnListEdit(QWidget *playerArea, PlayList &list, QObject *context)
{
    auto *panel = qobject_cast<PlayerPanel *>(playerArea);
    if (!panel)
        return;
    connectListEdits(list, context, [panel] { panel->clearSkipped(); });
}

bool isListEdit(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Reset);
}

void connectListEdits(PlayList &list, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(&list, &PlayList::changed, context, [edited](const ListChange &change) {
        if (isListEdit(change.kinds))
            edited();
    });
}

} // namespace kiro
