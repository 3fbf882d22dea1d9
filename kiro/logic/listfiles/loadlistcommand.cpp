/*
 * Runs the dialog for loading a list: choose a file, settle what happens to existing entries, then
 * hand the path to the ProcessKV function and report its failures in a box. The question comes
 * after the file choice, so cancelling the dialog never asks it, and any clearing is finished
 * before the file is processed.
 */
#include "logic/listfiles/loadlistcommand.h"

#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "interfaces/messageboxes.h"
#include "logic/playlist/playlist.h"

namespace kiro {

LoadListCommand::LoadListCommand(PlayList &list, FileDialog &fle, MessageBoxes &messages,
                                 std::function<void()> clearList, ProcessKvFunction processKv)
    : m_list(list)
    , m_fle(fle)
    , m_messages(messages)
    , m_clearList(std::move(clearList))
    , m_processKv(std::move(processKv))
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
            if (m_clearList)
                m_clearList();
            break;
        case MessageBoxes::Answer::No:
            break;
        // Any answer other than Yes or No counts as Cancel, before the list or the file has been
        // touched.
        default:
            return false;
        }
    }
    // Without a function the load counts as done and no box appears.
    const ProcessKVResult result = m_processKv ? m_processKv(*path) : ProcessKVResult::Done;
    const auto error = [this](const QString &text) {
        m_messages.show(QStringLiteral("Load List Error"), text, MessageBoxes::Buttons::Ok,
                        MessageBoxes::Icon::Critical);
    };
    if (result == ProcessKVResult::NotFound)
        error(QStringLiteral("Could not find file '") + *path + QStringLiteral("'."));
    else if (result == ProcessKVResult::TooLarge)
        error(QStringLiteral("The file '") + *path + QStringLiteral("' is too large to be a play list."));
    // True means that the user went through with it, also when an error box was shown.
    return true;
}

} // namespace kiro
