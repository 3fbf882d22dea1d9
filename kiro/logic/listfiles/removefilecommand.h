#pragma once

namespace kiro {

class ListUndo;

class Playback;
class PlayList;

// Remove file (`mnuRemove`): removes the selected entry.
class RemoveFileCommand {
public:
    // The references must outlive this object. The command only edits; the window,
    // which watches the list and the playback, brings its menus into line afterwards.
    RemoveFileCommand(PlayList &list, Playback &playback);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Removes the selected entry, if any, keeping the order of the others; then stops
    // playback (whichever entry was playing, and also when nothing was removed), which
    // clears every random mark.
    void run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    Playback &m_playback;
};

} // namespace kiro
