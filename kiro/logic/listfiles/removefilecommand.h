#pragma once

#include <functional>

namespace kiro {

class ListUndo;

class Playback;
class PlayList;

// Remove file (`mnuRemove`): removes the selected entry.
class RemoveFileCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    RemoveFileCommand(PlayList &list, Playback &playback, std::function<void()> checkMenus);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Removes the selected entry, if any, keeping the order of the others; then stops
    // playback (whichever entry was playing, and also when nothing was removed), which
    // clears every random mark, and calls CheckMenus.
    void run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    Playback &m_playback;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
