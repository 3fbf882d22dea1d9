/*
 * Swaps the selected entry's path for one chosen in the dialog, sorts the list and stops playback.
 * Without a selection no dialog opens, and both early returns leave playback running.
 */
#include "logic/listfiles/replacefilecommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

namespace kiro {

ReplaceFileCommand::ReplaceFileCommand(PlayList &list, FileDialog &fle, Playback &playback)
    : m_list(list)
    , m_fle(fle)
    , m_playback(playback)
{
}

bool ReplaceFileCommand::run()
{
    if (m_list.SelectedEntry() < 0)
        return false;
    const std::optional<QString> path = m_fle.askOpen(QStringLiteral("Replace File"), ListFileFormat::mediaFilter());
    if (!path)
        return false;
    // The dialog is modal, but the selection is read again in case the list changed.
    const int selected = m_list.SelectedEntry();
    if (selected < 0)
        return false;
    // Either way the path is replaced before the sort, because `selected` is a position in the
    // order before sorting.
    if (m_undo) {
        m_undo->replaceAndSort(selected, *path);
    } else {
        m_list.replacePath(selected, *path);
        m_list.sort();
    }
    m_playback.StopPlaying();
    return true;
}

} // namespace kiro
