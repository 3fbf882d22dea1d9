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

void connectListEdits(PlayList &list, QObject *context, const std::function<void()> &edited)
{
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, context, edited);
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, context, edited);
    QObject::connect(&list, &QAbstractItemModel::modelReset, context, edited);
    QObject::connect(&list, &QAbstractItemModel::dataChanged, context,
                     [edited](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                             edited();
                     });
}

} // namespace kiro
