#pragma once

#include <QObject>
#include <QStringList>

#include <stop_token>

namespace trawlex {
class FS;
}

namespace kiro {

class BusyPointer;
class MessageBoxes;
class PlayList;
class FileTests;
class SearchHost;
struct SearchState;

// What a search run works on. Every reference must outlive the SearchRun.
struct SearchRunContext {
    SearchHost &host;          // the main window
    PlayList &list;            // the play list
    SearchState &search;       // `Exts` and `SDir`
    QStringList &lstRaw;       // the hidden result list, empty between runs
    trawlex::FS &FS;           // the file-search control
    const FileTests &quellin;  // `FolderExists`
    MessageBoxes &messages;    // the clear-first question
    BusyPointer &pointer;      // the hourglass
};

// The search run `Reload`: fills the play list from a search of `SDir` for `Exts`.
class SearchRun : public QObject {
    Q_OBJECT
public:
    explicit SearchRun(const SearchRunContext &context, QObject *parent = nullptr);

    // Searches `SDir` for `Exts` and puts the found paths at the top of the list, in
    // search order, ahead of the entries already there.
    //
    // AskQ true (Refresh, the search dialog's OK): a missing `SDir` opens the search
    // dialog through the host instead; a non-empty list first asks "Do you want to
    // clear the list first?" (title "Search", Yes/No/Cancel, question icon): Cancel
    // returns with nothing changed, Yes runs the host's Clear list, No keeps the
    // entries. AskQ false (search files): a missing `SDir` does nothing, nothing is
    // asked.
    //
    // During the search the hourglass shows, the window is disabled and the window's
    // caption shows the progress; the window is enabled again as soon as the search
    // returns, the hourglass stays until the end. Afterwards `lstRaw` is empty, the
    // first entry is selected when the list is not empty, and listFilled() has been
    // emitted.
    //
    // A start folder that vanished after the check ends the search with nothing found;
    // the run then finishes as usual. Other exceptions (memory) pass to the caller,
    // with the window enabled, the arrow back and searchFinished() emitted.
    //
    // A call made while a search runs (from an event processed inside the search)
    // returns at once without doing anything.
    void Reload(bool AskQ);

    // True from the moment the hourglass shows until the run has ended; a window that
    // is asked to close meanwhile should wait for searchFinished().
    bool isRunning() const { return m_running; }

    // Ends the running search's walk where it is (soon, whatever the size of the tree),
    // brings in what it found so far, then makes every Reload return at once until the
    // outermost Reload or Batch has ended, so the searches of a search file still to
    // come are skipped. Does nothing while no search runs.
    void requestStop();
    bool stopRequested() const { return m_stop; }

    // Holds a stop requested during one of several searches (a search file) until the
    // whole batch has ended. The run must outlive it.
    class Batch {
    public:
        explicit Batch(SearchRun &run);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SearchRun &m_run;
    };

Q_SIGNALS:
    // Emitted while a run ends, the results in the list and the first entry selected,
    // the hourglass still showing: the window brings its menus and title bar into line
    // (the title still shows the last progress text). An exception from a receiver
    // passes to the caller of Reload as any other.
    void listFilled();
    // Emitted after every run that reached the search, once the hourglass is gone and
    // isRunning() is false.
    void searchFinished();

private:
    void runSearch();

    void enter() { ++m_depth; }
    void leave();

    SearchRunContext m_context;
    bool m_running = false;
    bool m_stop = false;
    // The running walk's stop; a fresh one for every walk.
    std::stop_source m_walkStop;
    int m_depth = 0;
};

} // namespace kiro
