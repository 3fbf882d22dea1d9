#pragma once

#include "trawlex/folderid.h"
#include "trawlex/preparedfolder.h"
#include "trawlex/readaheadoptions.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

namespace trawlex {

class FolderReader;
class PatternList;

// Reads the folders of one search on a pool of threads, ahead of the walk and in the
// order the walk will want them, while the walk itself stays on the caller's thread.
// The pool starts small and grows, up to its size, each time the walk has to wait for
// a folder.
//
// The folders form a tree that grows as they are read: each folder read gets its
// subfolders as children, so the pool can read further down before the walk arrives.
// Folders the walk will certainly not enter (a pseudo file system mounted inside its
// parent, a folder that is one of its own ancestors) get no children. The pool takes
// the waiting folder that comes first in walk order and stops while the window of
// folders read ahead is full; the walk reads a folder itself when no thread has begun
// it, so it never waits for a folder nobody reads.
//
// Only the walk's thread calls the member functions. The destructor stops the pool,
// dropping what was not begun, and joins its threads.
class ReadAhead {
public:
    // One folder of the search. Its data may be looked at only after take() returned.
    class Folder : public std::enable_shared_from_this<Folder> {
    public:
        const QString &path() const noexcept { return m_path; }
        // The errno of reading it; 0 when it was read.
        int error() const noexcept { return m_error; }
        // What reading it found; empty when error() is not 0.
        const PreparedFolder &prepared() const noexcept { return m_prepared; }
        // Its subfolders, in walk order, as folders of this search.
        const std::vector<std::shared_ptr<Folder>> &subfolders() const noexcept { return m_children; }

    private:
        friend class ReadAhead;
        enum class State { Waiting, Reading, Read };

        QString m_path;
        // Child ranks from the start folder down: walk order is the order of these.
        std::vector<std::uint32_t> m_key;
        Folder *m_parent = nullptr;
        State m_state = State::Waiting;
        // Set with m_state becoming Read, for a walk that waits without the lock.
        std::atomic<bool> m_ready = false;
        bool m_dropped = false;
        bool m_inWindow = false;
        int m_error = 0;
        std::exception_ptr m_failure;
        PreparedFolder m_prepared;
        std::vector<std::shared_ptr<Folder>> m_children;
    };

    // reader and patterns must outlive this object; reader must allow calls from several
    // threads at once when options.threads is not 0. Starts the threads; when the system
    // refuses some, the search makes do with those it got. Once stop is requested, every
    // folder not yet read, and every read under way as soon as the reader looks, ends
    // with the error ECANCELED.
    ReadAhead(FolderReader &reader, const PatternList &patterns, ReadAheadOptions options,
              std::stop_token stop = {});
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Makes path the start folder of the search. Call once, before anything else.
    Folder &start(const QString &path);

    // Waits until folder has been read, reading it on this thread when no thread of the
    // pool has begun it, and returns it. Rethrows whatever reading or preparing it threw.
    const Folder &take(Folder &folder);

    // The walk is done with folder: it was not entered, or its search is over. Forgets
    // it and everything read ahead below it, and frees their memory (a folder still
    // being read goes when its read ends).
    void drop(Folder &folder);

private:
    struct KeyLess {
        bool operator()(const Folder *a, const Folder *b) const noexcept { return a->m_key < b->m_key; }
    };

    void work();
    // Starts one more thread, while the pool is below its size.
    void addThread();
    void leaveWindow(Folder &folder);
    static bool awaitBriefly(const Folder &folder);
    // Reads and prepares folder's path, the lock not held.
    void read(Folder &folder);
    void finishRead(Folder &folder, std::unique_lock<std::mutex> &lock);
    std::vector<std::shared_ptr<Folder>> childrenOf(const Folder &folder) const;
    bool willBeEntered(const Folder &folder) const;
    // What dropping folders took out of them, to be freed once the lock is released.
    struct Freed {
        std::vector<PreparedFolder> prepared;
        std::vector<std::vector<std::shared_ptr<Folder>>> children;
    };
    // Drops folder and what was read below it; with freed, their listings and children
    // move there instead of being freed under the lock.
    void dropLocked(Folder &folder, Freed *freed);

    FolderReader &m_reader;
    const PatternList &m_patterns;
    const ReadAheadOptions m_options;
    const std::stop_token m_stop;

    std::mutex m_mutex;
    std::condition_variable m_workToDo;
    std::condition_variable m_folderRead;
    std::shared_ptr<Folder> m_start;
    std::set<Folder *, KeyLess> m_waiting;
    Folder *m_awaited = nullptr;
    int m_inWindow = 0;
    int m_idle = 0;
    bool m_stopping = false;
    // Last member: its threads are joined before the rest goes.
    std::vector<std::jthread> m_pool;
};

} // namespace trawlex
