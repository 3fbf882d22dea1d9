/*
 * Connects the player area and the play list's change signal to their listeners, with `context`
 * bounding each connection's life.
 */
#include "windows/mainwindow/panelwiring.h"

#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"
#include "outside/player/playerpanel.h"

namespace kiro {

void connectPanelCommands(QWidget *playerArea, PlayerCommands &commands, QObject *context)
{
    auto *panel = qobject_cast<PlayerPanel *>(playerArea);
    if (!panel)
        return;
    // `commands` is captured by reference, so it must outlive the connection.
    QObject::connect(panel, &PlayerPanel::previousClicked, context, [&commands] { commands.Previous(); });
    QObject::connect(panel, &PlayerPanel::nextClicked, context, [&commands] { commands.Next(); });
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
    // One matching flag is enough: a change carrying Paths along with other kinds still counts as
    // an edit.
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Reset);
}

void connectListEdits(PlayList &list, QObject *context, const std::function<void()> &edited)
{
    // The lambda keeps its own copy of `edited`, so the caller's function object may go away.
    QObject::connect(&list, &PlayList::changed, context, [edited](const ListChange &change) {
        if (isListEdit(change.kinds))
            edited();
    });
}

} // namespace kiro
