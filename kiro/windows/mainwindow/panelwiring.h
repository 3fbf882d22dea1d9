#pragma once

#include "logic/playlist/listchange.h"

#include <functional>

class QObject;
class QWidget;

namespace kiro {

class PlayerCommands;
class PlayList;

// Ties the player area's Previous and Next buttons to the remote control's commands, so
// a button, its shortcut and a media key take the same step through the play order.
// Does nothing when `playerArea` is not the real player panel (tests may place a plain
// widget). The connections end with `context` or with the panel.
void connectPanelCommands(QWidget *playerArea, PlayerCommands &commands, QObject *context);

// Whether a change of the list of `kinds` is an edit: entries added, removed or
// replaced, or a new list; a sort, new names (tags, a display mode) and marks are not.
bool isListEdit(ListChange::Kinds kinds);

// Calls `edited` after every edit of `list` (isListEdit), for as long as `context` lives.
void connectListEdits(PlayList &list, QObject *context, const std::function<void()> &edited);

// Empties the player area's count of skipped files when the list is edited (entries
// added, removed or replaced, or a new list); a sort or new names are no edit.
void forgetSkipsOnListEdit(QWidget *playerArea, PlayList &list, QObject *context);

} // namespace kiro
