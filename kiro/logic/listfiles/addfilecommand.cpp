#include "logic/listfiles/addfilecommand.h"

#include "logic/listfiles/listundo.h"

#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "logic/playlist/playlist.h"

namespace kiro {

AddFileCommand::AddFileCommand(PlayList &list, FileDialog &fle, std::function<void()> checkMenus)
    : m_list(list)
    , m_fle(fle)
    , m_checkMenus(std::move(checkMenus))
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
    if (m_checkMenus)
        m_checkMenus();
    return true;
}

} // namespace kiro
