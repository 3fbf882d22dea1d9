/*
 * Empties the list, through the undo history when one is set so that the contents can be restored,
 * and then stops playback.
 */
#include "logic/listfiles/clearlistcommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

namespace kiro {

ClearListCommand::ClearListCommand(PlayList &list, Playback &playback)
    : m_list(list)
    , m_playback(playback)
{
}

void ClearListCommand::run()
{
    if (m_undo)
        m_undo->clear();
    else
        m_list.clear();
    m_playback.StopPlaying();
}

} // namespace kiro
