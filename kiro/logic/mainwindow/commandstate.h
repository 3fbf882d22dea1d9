#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kiro {

class PlayList;

// What CheckMenus brings the commands, the title bar, the file icon and the compact
// window's label to, worked out without touching a widget.
struct CommandState {
    // What happens to the file icon `CurIcon`.
    enum class Icon { Keep, Show, Clear };

    bool playEnabled = false;          // mnuPlay, toolbar Play
    bool stopEnabled = false;          // mnuStop, toolbar Stop
    bool listCommandsEnabled = false;  // Show, Small View, Remove, Replace, Save, Clear
    bool refreshEnabled = false;       // mnuRefresh, toolbar Refresh
    QString title;
    std::optional<QString> compactLabel;  // nullopt: the label keeps its text; elided
    Icon icon = Icon::Keep;
    QString iconPath;                  // the file whose icon to show, for Icon::Show

    bool operator==(const CommandState &) const = default;
};

// Answers whether a file exists at a path (the utility control's FileExists).
using FileExistsFn = std::function<bool(const QString &)>;

// The title bar for the list: "Tonvella - 0 files" when it is empty, otherwise
// "Tonvella - <position> of <count> (<path>)" for the selected entry (position from 1),
// the path elided to kShownTextLimit characters (elidedText).
QString titleText(const PlayList &list);

// The icon change for the selected entry: Show with its path when `fileExists` says the
// file is there, Keep when it is not, Clear for an empty list. Calls `fileExists` at
// most once and never for an empty list.
CommandState::Icon selectedIcon(const PlayList &list, const FileExistsFn &fileExists,
                                QString *iconPath);

// The whole state for the list, the player's current file name ("" when nothing is
// loaded) and the search pattern list `exts`. Leaves everything it reads unchanged;
// costs O(1) in the size of the list.
CommandState checkMenusState(const PlayList &list, const QString &playerFileName,
                             const QString &exts, const FileExistsFn &fileExists);

} // namespace kiro
