#pragma once

#include <functional>

namespace kiro {

class Playback;
class PlayList;

// Clear list (`mnuClear`), also run by Load list when the user wants the list cleared first.
class ClearListCommand {
public:
    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    ClearListCommand(PlayList &list, Playback &playback, std::function<void()> checkMenus);

    // Removes every entry, stops playback, then calls CheckMenus.
    void run();

private:
    PlayList &m_list;
    Playback &m_playback;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
