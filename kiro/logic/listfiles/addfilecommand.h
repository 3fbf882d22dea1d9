#pragma once

#include <functional>

namespace kiro {

class ListUndo;

class FileDialog;
class PlayList;

// Add file (`mnuAddfile`): appends one file chosen in the shared file dialog.
class AddFileCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    AddFileCommand(PlayList &list, FileDialog &fle, std::function<void()> checkMenus);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Shows the open dialog titled "Add File" with the media filter; on cancel changes
    // nothing. Otherwise appends an entry for the chosen path (also when the path is in
    // the list already), sorts the list and calls CheckMenus. Playback is not touched.
    // Returns true when an entry was added.
    bool run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    FileDialog &m_fle;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
