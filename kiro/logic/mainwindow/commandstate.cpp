/*
 * Works out what the commands, title, label and icon should show from the list, the player's file
 * name and the search patterns. checkMenusState fills one struct with the help of titleText and
 * selectedIcon, which both deal with the empty list first, as it has no selected entry to read.
 */
#include "logic/mainwindow/commandstate.h"

#include "logic/playlist/playlist.h"
#include "logic/text/elidedtext.h"

namespace kiro {

QString titleText(const PlayList &list)
{
    if (list.isEmpty())
        return QStringLiteral("Tonvella - 0 files");
    const int selected = list.SelectedEntry();
    // The path must go in last: arg() fills the lowest-numbered marker present, so a "%2" inside a
    // path inserted earlier would swallow a later value.
    return QStringLiteral("Tonvella - %1 of %2 (%3)")
        .arg(selected + 1)
        .arg(list.count())
        .arg(elidedText(list.Path(selected)));
}

CommandState::Icon selectedIcon(const PlayList &list, const FileExistsFn &fileExists,
                                QString *iconPath)
{
    if (list.isEmpty())
        return CommandState::Icon::Clear;
    const QString &path = list.Path(list.SelectedEntry());
    // An empty function counts as "file not there", so the icon stays as it is.
    if (!fileExists || !fileExists(path))
        return CommandState::Icon::Keep;
    if (iconPath)
        *iconPath = path;
    return CommandState::Icon::Show;
}

CommandState checkMenusState(const PlayList &list, const QString &playerFileName,
                             const QString &exts, const FileExistsFn &fileExists)
{
    CommandState state;
    const bool hasEntries = !list.isEmpty();
    const bool loaded = !playerFileName.isEmpty();
    // Play and Stop are never enabled together, and an empty list disables both even while a file
    // is loaded.
    state.playEnabled = hasEntries && !loaded;
    state.stopEnabled = hasEntries && loaded;
    state.listCommandsEnabled = hasEntries;
    state.refreshEnabled = !exts.isEmpty();
    state.title = titleText(list);
    if (hasEntries)
        state.compactLabel = elidedText(list.Display(list.SelectedEntry()));
    state.icon = selectedIcon(list, fileExists, &state.iconPath);
    return state;
}

} // namespace kiro
