#pragma once

namespace kiro {

class ListUndo;

class FileDialog;
class PlayList;

// Add file (`mnuAddfile`): appends one file chosen in the shared file dialog.
class AddFileCommand {
public:
    // The references must outlive this object. The command only edits; the window,
    // which watches the list and the playback, brings its menus into line afterwards.
    AddFileCommand(PlayList &list, FileDialog &fle);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Shows the open dialog titled "Add File" with the media filter; on cancel changes
    // nothing. Otherwise appends an entry for the chosen path (also when the path is in
    // the list already), and sorts the list. Playback is not touched.
    // Returns true when an entry was added.
    bool run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    FileDialog &m_fle;
};

} // namespace kiro
