#pragma once

#include <functional>

namespace kiro {

class FileDialog;
class PlayList;

// Add file (`mnuAddfile`): appends one file chosen in the shared file dialog.
class AddFileCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    AddFileCommand(PlayList &list, FileDialog &fle, std::function<void()> checkMenus);

    // Shows the open dialog titled "Add File" with the media filter; on cancel changes
    // nothing. Otherwise appends an entry for the chosen path (also when the path is in
    // the list already), sorts the list and calls CheckMenus. Playback is not touched.
    // Returns true when an entry was added.
    bool run();

private:
    PlayList &m_list;
    FileDialog &m_fle;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
