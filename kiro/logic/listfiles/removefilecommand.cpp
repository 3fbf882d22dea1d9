#include "logic/listfiles/removefilecommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

namespace kiro {

RemoveFileCommand::RemoveFileCommand(PlayList &list, Playback &playback)
    : m_list(list)
    , m_playback(playback)
{
}

void RemoveFileCommand::run()
{
    // The list has at most one selected entry; removing it directly also covers the last
    // position, which a walk that re-examines the removed position would run past.
    const int selected = m_list.SelectedEntry();
    if (selected >= 0 && m_undo)
        m_undo->removeAt(selected);
    else if (selected >= 0)
        m_list.removeAt(selected);
    m_playback.StopPlaying();
}

} // namespace kiro
