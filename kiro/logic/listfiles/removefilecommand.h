#pragma once

#include <functional>

namespace kiro {

class Playback;
class PlayList;

// Remove file (`mnuRemove`): removes the selected entry.
class RemoveFileCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    RemoveFileCommand(PlayList &list, Playback &playback, std::function<void()> checkMenus);

    // Removes the selected entry, if any, keeping the order of the others; then stops
    // playback (whichever entry was playing, and also when nothing was removed), which
    // clears every random mark, and calls CheckMenus.
    void run();

private:
    PlayList &m_list;
    Playback &m_playback;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
