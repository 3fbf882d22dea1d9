#pragma once

namespace kiro {

class ListUndo;

class FileDialog;
class Playback;
class PlayList;

// Replace file (`mnuReplace`): gives the selected entry another file.
class ReplaceFileCommand {
public:
    // The references must outlive this object. The command only edits; the window,
    // which watches the list and the playback, brings its menus into line afterwards.
    ReplaceFileCommand(PlayList &list, FileDialog &fle, Playback &playback);
    // Edits go through `undo` (may be null: not kept), which must outlive the command.
    void setUndo(ListUndo *undo) { m_undo = undo; }

    // Does nothing on an empty list. Shows the open dialog titled "Replace File" with
    // the media filter; on cancel changes nothing. Otherwise the selected entry takes
    // the chosen path, its display name and no random mark; the list is sorted,
    // playback stopped (which clears every mark). Returns true
    // when the entry was replaced.
    bool run();

private:
    PlayList &m_list;
    ListUndo *m_undo = nullptr;
    FileDialog &m_fle;
    Playback &m_playback;
};

} // namespace kiro
