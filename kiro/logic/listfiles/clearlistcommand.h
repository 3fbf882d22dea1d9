#pragma once

#include <functional>

namespace kiro {

class ListUndo;

class Playback;
class PlayList;

// Clear list (`mnuClear`), also run by Load list when the user wants the list cleared first.
class ClearListCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    ClearListCommand(PlayList &list, Playback &playback, std::function<void()> checkMenus);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Removes every entry, stops playback, then calls CheckMenus.
    void run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    Playback &m_playback;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
