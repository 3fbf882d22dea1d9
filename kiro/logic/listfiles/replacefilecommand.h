#pragma once

#include <functional>

namespace kiro {

class FileDialog;
class Playback;
class PlayList;

// Replace file (`mnuReplace`): gives the selected entry another file.
class ReplaceFileCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    ReplaceFileCommand(PlayList &list, FileDialog &fle, Playback &playback, std::function<void()> checkMenus);

    // Does nothing on an empty list. Shows the open dialog titled "Replace File" with
    // the media filter; on cancel changes nothing. Otherwise the selected entry takes
    // the chosen path, its display name and no random mark; the list is sorted,
    // playback stopped (which clears every mark) and CheckMenus called. Returns true
    // when the entry was replaced.
    bool run();

private:
    PlayList &m_list;
    FileDialog &m_fle;
    Playback &m_playback;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
