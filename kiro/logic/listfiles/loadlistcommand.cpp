#include "logic/listfiles/loadlistcommand.h"

#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "interfaces/messageboxes.h"
#include "logic/playlist/playlist.h"

namespace kiro {

LoadListCommand::LoadListCommand(PlayList &list, FileDialog &fle, MessageBoxes &messages,
                                 ClearListCommand &clearList, ProcessKvFunction processKv,
                                 std::function<void()> checkMenus)
    : m_list(list)
    , m_fle(fle)
    , m_messages(messages)
    , m_clearList(clearList)
    , m_processKv(std::move(processKv))
    , m_checkMenus(std::move(checkMenus))
{
}

bool LoadListCommand::run()
{
    const std::optional<QString> path = m_fle.askOpen(QStringLiteral("Load List"), ListFileFormat::loadFilter());
    if (!path)
        return false;
    if (!m_list.isEmpty()) {
        switch (m_messages.show(QStringLiteral("Search"), QStringLiteral("Do you want to clear the list first?"),
                                MessageBoxes::Buttons::YesNoCancel, MessageBoxes::Icon::Question)) {
        case MessageBoxes::Answer::Yes:
            m_clearList.run();
            break;
        case MessageBoxes::Answer::No:
            break;
        default:
            return false;
        }
    }
    const bool notFound = m_processKv && m_processKv(*path);
    if (notFound) {
        m_messages.show(QStringLiteral("Load List Error"), QStringLiteral("Could not find file '") + *path
                            + QStringLiteral("'."),
                        MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Critical);
    }
    if (m_checkMenus)
        m_checkMenus();
    return true;
}

} // namespace kiro
