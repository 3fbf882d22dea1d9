#pragma once

#include "logic/searchfile/processkv.h"

#include <QString>
#include <functional>

namespace kiro {

class FileDialog;
class MessageBoxes;
class PlayList;

// Load list (`mnuLoad`): adds a saved list, or runs a search file, chosen in the shared
// file dialog.
class LoadListCommand {
public:
    // ProcessKV: takes the chosen file's full path and tells whether the file could not
    // be found (or was no regular file) as it came to be read as a plain list, or was
    // too large to be one.
    using ProcessKvFunction = std::function<ProcessKVResult(const QString &path)>;

    // The references must outlive this object. `clearList` is the Clear list command as
    // the user runs it, the menus brought into line before anything else is asked.
    LoadListCommand(PlayList &list, FileDialog &fle, MessageBoxes &messages, std::function<void()> clearList,
                    ProcessKvFunction processKv);

    // Shows the open dialog titled "Load List"; on cancel changes nothing. When the list
    // has entries, asks "Do you want to clear the list first?" (title "Search", Yes, No,
    // Cancel): Cancel ends with nothing changed, Yes runs Clear list, No keeps the list.
    // Then runs ProcessKV on the chosen path; when it reports the file not found, shows
    // the "Load List Error" box "Could not find file '<path>'.", and when it reports the
    // file too large, the same box with "The file '<path>' is too large to be a play
    // list." Returns false when cancelled.
    bool run();

private:
    PlayList &m_list;
    FileDialog &m_fle;
    MessageBoxes &m_messages;
    std::function<void()> m_clearList;
    ProcessKvFunction m_processKv;
};

} // namespace kiro
