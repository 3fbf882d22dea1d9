/*
 * Asks for one media file and appends it to the play list, then sorts, by way of the undo history
 * when one is set and directly otherwise; a cancelled dialog returns before either.
 */
#include "logic/listfiles/addfilecommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "logic/playlist/playlist.h"

namespace kiro {

AddFileCommand::AddFileCommand(PlayList &list, FileDialog &fle)
    : m_list(list)
    , m_fle(fle)
{
}

bool AddFileCommand::run()
{
    const std::optional<QString> path = m_fle.askOpen(QStringLiteral("Add File"), ListFileFormat::mediaFilter());
    if (!path)
        return false;
    if (m_undo) {
        m_undo->appendAndSort({*path});
    } else {
        m_list.appendPaths({*path});
        m_list.sort();
    }
    return true;
}

} // namespace kiro
