#include "logic/listfiles/clearlistcommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

namespace kiro {

ClearListCommand::ClearListCommand(PlayList &list, Playback &playback, std::function<void()> checkMenus)
    : m_list(list)
    , m_playback(playback)
    , m_checkMenus(std::move(checkMenus))
{
}

void ClearListCommand::run()
{
    if (m_undo)
        m_undo->clear();
    else
        m_list.clear();
    m_playback.StopPlaying();
    if (m_checkMenus)
        m_checkMenus();
}

} // namespace kiro
