#pragma once

#include <QString>

#include <functional>

namespace kv {
class ConfigFile;
}

namespace kiro {

class BusyPointer;
class PlayList;
struct SearchState;

// What search-file processing works on. The references must outlive the call.
struct SearchFileContext {
    kv::ConfigFile &KV;                        // the main window's `KV` control
    PlayList &list;                            // the play list
    SearchState &search;                       // `Exts` and `SDir`
    std::function<void(bool AskQ)> Reload;     // the search run
    // Sets the display mode (1 to 4; any other becomes 2), re-derives and sorts the
    // list (SubDir) and checks the mode's menu item.
    std::function<void(int mode)> applyShowMode;
    BusyPointer &pointer;                      // the hourglass
    // True once the user asked to end the search file (closing the window): the
    // searches still to come are skipped. May be empty.
    std::function<bool()> stopRequested = {};
    // Calls its argument with whether a stop came, once every search that Reload started
    // or left waiting has ended: a search that outlasts Reload's call goes on from the
    // event loop. Empty when every Reload ends its search before returning.
    std::function<void(std::function<void(bool stopped)>)> afterSearches = {};
};

// The outcome of ProcessKV for its caller.
enum class ProcessKVResult {
    Done,     // a search file, a plain list, or a file that is neither
    NotFound, // Elif could not be opened when it came to be read as a plain list, or
              // is no regular file (a folder, device, pipe or socket)
    TooLarge, // Elif, read as a plain list, is too large to be one; nothing was added
};

// Processes the file `Elif` given on the command line or through Load list.
//
// `KV` is switched to platform text and loaded with the file. When its "SearchFile"
// value is "Yes" (exactly) it is a search file: for i = 1 to the whole number in
// "Searches", `SDir` becomes "Search<i>" with every double quote removed, `Exts`
// becomes "Filter<i>", and Reload(false) runs, unless "Search<i>" is too long to be a
// path (tonvella::kPathMax bytes or more), which skips that search; then the whole number in "Show" (the
// current mode when absent or no number) is applied with applyShowMode. When
// "Searches" is absent or no number, "Search0" and "Filter0" stand for one search.
// When a "Search<i>" or "Filter<i>" is missing, processing ends there at once: the
// display mode is not applied, `KV` keeps the file's keys, the selection stays, and
// `SDir`/`Exts` keep the values just read ("[NOT FOUND]" for the missing one). When
// stopRequested() turns true after a search, the searches still to come and the display
// mode are skipped; the rest ends as usual. With afterSearches, the display mode and the
// selection of the first entry wait for the searches to end, and a stop that comes
// meanwhile skips the mode as well.
//
// When the file has no "SearchFile" key (a plain list, whose lines hold no "=", never
// has one) its lines are appended to the list as paths, in file order and unsorted
// (PlainListReader's rules); a file that cannot be read gives NotFound, one too large
// to be a list TooLarge. Any other "SearchFile" value adds nothing. Only regular files
// are read, so a pipe or device never blocks the call.
//
// Then `KV` is emptied and, when the list is not empty, its first entry is selected.
// The hourglass shows for the whole call. The list is never cleared and no message is
// shown; the caller runs CheckMenus afterwards. Failures of `KV` are ignored; other
// exceptions (memory) pass to the caller with the arrow back.
ProcessKVResult ProcessKV(const SearchFileContext &context, const QString &Elif);

} // namespace kiro
