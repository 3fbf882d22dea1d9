#pragma once

namespace kiro {

class ListUndo;

class Playback;
class PlayList;

// Clear list (`mnuClear`), also run by Load list when the user wants the list cleared first.
class ClearListCommand {
public:
    // The references must outlive this object. The command only edits; the window,
    // which watches the list and the playback, brings its menus into line afterwards.
    ClearListCommand(PlayList &list, Playback &playback);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Removes every entry, then stops playback.
    void run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    Playback &m_playback;
};

} // namespace kiro
