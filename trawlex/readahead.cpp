#include "readahead.h"

#include "folderlisting.h"
#include "folderreader.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>
#include <utility>

namespace trawlex {

namespace {

// A local disk reads a folder in microseconds, and two threads keep ahead of the walk;
// more would only contend. Storage that makes the walk wait gets the rest of the pool.
constexpr int kFirstThreads = 2;
constexpr auto kSlowRead = std::chrono::microseconds(100);

// Moves what into later, to be freed there; without room for it, or without later, it
// stays where it is, for the caller to free at once.
template <typename T>
void keepForLater(std::vector<T> *later, T &what) noexcept
{
    if (!later)
        return;
    try {
        later->push_back(std::move(what));
    } catch (const std::bad_alloc &) {
        // Nothing was moved.
    }
}

} // namespace

ReadAhead::ReadAhead(FolderReader &reader, const PatternList &patterns, ReadAheadOptions options,
                     std::stop_token stop)
    : m_reader(reader)
    , m_patterns(patterns)
    , m_options(options)
    , m_stop(std::move(stop))
{
    // Reserved in full: the walk adds threads while others run, and moving them then
    // would not do.
    m_pool.reserve(std::size_t(std::max(options.threads, 0)));
    for (int i = 0; i < std::min(options.threads, kFirstThreads); ++i)
        addThread();
}

void ReadAhead::addThread()
{
    if (m_pool.size() >= std::size_t(std::max(m_options.threads, 0)))
        return;
    try {
        m_pool.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
        // Reading ahead only saves time: the threads that did start will do, and with
        // none the walk reads every folder itself.
    }
}

ReadAhead::~ReadAhead()
{
    // Every thread told first, so that none begins another folder while the others are
    // being joined one by one.
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_waiting.clear();
    m_workToDo.notify_all();
}

ReadAhead::Folder &ReadAhead::start(const QString &path)
{
    m_start = std::make_shared<Folder>();
    m_start->m_path = path;
    const std::lock_guard lock(m_mutex);
    m_waiting.insert(m_start.get());
    m_workToDo.notify_one();
    return *m_start;
}

void ReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_workToDo.wait(lock, [this] { return m_stopping || (!m_waiting.empty() && m_inWindow < m_options.window); });
        --m_idle;
        if (m_stopping)
            return;
        Folder &next = **m_waiting.begin();
        m_waiting.erase(m_waiting.begin());
        next.m_state = Folder::State::Reading;
        next.m_inWindow = true;
        ++m_inWindow;
        // Keeps the folder while it is read, even if the walk drops it meanwhile.
        const std::shared_ptr<Folder> held = next.shared_from_this();
        lock.unlock();
        read(next);
        lock.lock();
        finishRead(next, lock);
    }
}

void ReadAhead::read(Folder &folder)
{
    try {
        FolderListing listing;
        folder.m_error = m_reader.readFolderUnlessStopped(folder.m_path, listing, m_stop);
        if (folder.m_error == 0)
            folder.m_prepared = PreparedFolder::fromListing(folder.m_path, listing, m_patterns);
    } catch (...) {
        folder.m_failure = std::current_exception();
    }
}

bool ReadAhead::willBeEntered(const Folder &folder) const
{
    if (folder.m_error != 0 || folder.m_failure)
        return false;
    const FolderId id = folder.m_prepared.id;
    const Folder *parent = folder.m_parent;
    // The same test the walk makes before it enters a folder on a pseudo file system.
    if (parent && folder.m_prepared.pseudoFileSystem && id.device != parent->m_prepared.id.device)
        return false;
    // The walk entered every ancestor before it reaches this folder, so a folder that is
    // one of them is one it has seen; this also keeps a link loop from growing the tree
    // for ever.
    for (; parent; parent = parent->m_parent) {
        if (parent->m_prepared.id == id)
            return false;
    }
    return true;
}

std::vector<std::shared_ptr<ReadAhead::Folder>> ReadAhead::childrenOf(const Folder &folder) const
{
    std::vector<std::shared_ptr<Folder>> children;
    const QStringList &paths = folder.m_prepared.subfolders;
    children.reserve(std::size_t(paths.size()));
    for (qsizetype k = 0; k < paths.size(); ++k) {
        auto child = std::make_shared<Folder>();
        child->m_path = paths.at(k);
        child->m_key.reserve(folder.m_key.size() + 1);
        child->m_key = folder.m_key;
        child->m_key.push_back(std::uint32_t(k));
        child->m_parent = const_cast<Folder *>(&folder);
        children.push_back(std::move(child));
    }
    return children;
}

void ReadAhead::finishRead(Folder &folder, std::unique_lock<std::mutex> &lock)
{
    if (!folder.m_dropped && willBeEntered(folder)) {
        // The paths and ranks are the folder's own, fixed since it was read; only the
        // tree itself needs the lock.
        lock.unlock();
        std::vector<std::shared_ptr<Folder>> children;
        try {
            children = childrenOf(folder);
        } catch (...) {
            folder.m_failure = std::current_exception();
        }
        lock.lock();
        if (!folder.m_dropped) {
            folder.m_children = std::move(children);
            for (const std::shared_ptr<Folder> &child : folder.m_children)
                m_waiting.insert(child.get());
            if (m_inWindow < m_options.window) {
                const std::size_t wake = std::min(folder.m_children.size(), std::size_t(m_idle));
                for (std::size_t i = 0; i < wake; ++i)
                    m_workToDo.notify_one();
            }
        }
    }
    folder.m_state = Folder::State::Read;
    folder.m_ready.store(true, std::memory_order_release);
    if (folder.m_dropped)
        dropLocked(folder, nullptr);
    else if (m_awaited == &folder)
        m_folderRead.notify_one();
}

const ReadAhead::Folder &ReadAhead::take(Folder &folder)
{
    std::unique_lock lock(m_mutex);
    bool slow = false;
    if (folder.m_state == Folder::State::Waiting) {
        m_waiting.erase(&folder);
        folder.m_state = Folder::State::Reading;
        lock.unlock();
        const auto began = std::chrono::steady_clock::now();
        read(folder);
        slow = std::chrono::steady_clock::now() - began > kSlowRead;
        lock.lock();
        finishRead(folder, lock);
    } else if (folder.m_state == Folder::State::Reading) {
        lock.unlock();
        const bool ready = awaitBriefly(folder);
        lock.lock();
        if (!ready) {
            slow = true;
            m_awaited = &folder;
            m_folderRead.wait(lock, [&folder] { return folder.m_state == Folder::State::Read; });
            m_awaited = nullptr;
        }
    }
    leaveWindow(folder);
    lock.unlock();
    if (slow)
        addThread();
    if (folder.m_failure)
        std::rethrow_exception(folder.m_failure);
    return folder;
}

bool ReadAhead::awaitBriefly(const Folder &folder)
{
    // A folder on a local disk is read in some microseconds: waiting for it on the
    // condition costs more, in wake-ups of this thread, than the read itself.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
    for (int spin = 1;; ++spin) {
        if (folder.m_ready.load(std::memory_order_acquire))
            return true;
        if (spin % 16 == 0) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
    }
}

void ReadAhead::leaveWindow(Folder &folder)
{
    if (!folder.m_inWindow)
        return;
    folder.m_inWindow = false;
    --m_inWindow;
    // The threads resting at a full window wake when half of it is free again, and refill
    // it in one go: waking one for every folder the walk takes costs more than reading it
    // on a local disk.
    if (m_inWindow == m_options.window / 2)
        m_workToDo.notify_all();
}

void ReadAhead::drop(Folder &folder)
{
    // Freeing a folder's paths takes longer than the rest of dropping it: done with the
    // lock held, it would keep the readers waiting.
    Freed freed;
    {
        const std::lock_guard lock(m_mutex);
        dropLocked(folder, &freed);
    }
}

void ReadAhead::dropLocked(Folder &folder, Freed *freed)
{
    folder.m_dropped = true;
    switch (folder.m_state) {
    case Folder::State::Waiting:
        m_waiting.erase(&folder);
        break;
    case Folder::State::Reading:
        // Its reader still writes to it; finishRead drops it when the read ends.
        return;
    case Folder::State::Read:
        leaveWindow(folder);
        keepForLater(freed ? &freed->prepared : nullptr, folder.m_prepared);
        folder.m_prepared = PreparedFolder();
        break;
    }
    for (const std::shared_ptr<Folder> &child : folder.m_children)
        dropLocked(*child, freed);
    if (!folder.m_children.empty())
        keepForLater(freed ? &freed->children : nullptr, folder.m_children);
    folder.m_children.clear();
}

} // namespace trawlex
