#pragma once

#include <QString>
#include <functional>

namespace kiro {

class ClearListCommand;
class FileDialog;
class MessageBoxes;
class PlayList;

// Load list (`mnuLoad`): adds a saved list, or runs a search file, chosen in the shared
// file dialog.
class LoadListCommand {
public:
    // ProcessKV: takes the chosen file's full path and returns true when the file could
    // not be found as it came to be read as a plain list (the not-found indication).
    using ProcessKvFunction = std::function<bool(const QString &path)>;

    // The references must outlive this object; `checkMenus` is the window's CheckMenus.
    LoadListCommand(PlayList &list, FileDialog &fle, MessageBoxes &messages, ClearListCommand &clearList,
                    ProcessKvFunction processKv, std::function<void()> checkMenus);

    // Shows the open dialog titled "Load List"; on cancel changes nothing. When the list
    // has entries, asks "Do you want to clear the list first?" (title "Search", Yes, No,
    // Cancel): Cancel ends with nothing changed, Yes runs Clear list, No keeps the list.
    // Then runs ProcessKV on the chosen path; when it reports the file not found, shows
    // the "Load List Error" box. Calls CheckMenus last. Returns false when cancelled.
    bool run();

private:
    PlayList &m_list;
    FileDialog &m_fle;
    MessageBoxes &m_messages;
    ClearListCommand &m_clearList;
    ProcessKvFunction m_processKv;
    std::function<void()> m_checkMenus;
};

} // namespace kiro
