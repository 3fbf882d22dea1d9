#include "logic/jump/jumpkeeper.h"

#include "logic/playlist/playlist.h"

#include <QElapsedTimer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace kiro {

namespace {

// Rows folded on the list's own thread as soon as they change: a few files opened cost
// microseconds each, and the window shows them at once.
constexpr int kFewRows = 2048;
// Rows copied for the workers at a time, and how long one slice of the event loop may
// copy and compare: the window thread stays free within a few milliseconds.
constexpr size_t kBatchRows = 8192;
constexpr qint64 kSliceNs = 2'000'000;

// The copied text of a batch of entries: each entry's parts one after another, each
// ended by the byte that ends a part in the index, so that folding the copy gives what
// folding the entry in place gives.
struct Copy {
    std::u16string chars;
    std::vector<std::uint32_t> ends;
};

constexpr char16_t kPartEnd = u'\x01';

std::uint64_t stampOf(const TagInfo &tags)
{
    return std::uint64_t(qHashMulti(0x5eed, tags.title, tags.artist, tags.album)) | 1;
}

} // namespace

struct JumpKeeper::Done {
    JumpIndex::Ticket ticket;
    JumpIndex::Batch batch;
};

// Threads that fold copies. They know nothing of the list; what they fold is handed
// back to the keeper's thread, which installs it.
class JumpKeeper::Workers {
public:
    explicit Workers(JumpKeeper &keeper) : m_keeper(keeper) {}
    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    void submit(const JumpIndex::Ticket &ticket, Copy &&copy)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.emplace_back(ticket, std::move(copy));
            if (m_threads.empty()) {
                const int threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
                for (int t = 0; t < threads; ++t)
                    m_threads.emplace_back([this] { run(); });
            }
        }
        m_work.notify_one();
    }

    // Batches given and not yet taken back.
    size_t outstanding() const
    {
        const std::lock_guard lock(m_mutex);
        return m_jobs.size() + m_busy + m_done.size();
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && m_busy == 0; });
    }

    std::vector<Done> take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_done, {});
    }

private:
    void run()
    {
        for (;;) {
            std::pair<JumpIndex::Ticket, Copy> job;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                ++m_busy;
            }
            const Copy &copy = job.second;
            JumpIndex::Batch batch = JumpIndex::fold(int(copy.ends.size()), [&copy](int i, JumpIndex::EntryText &text) {
                const size_t begin = i == 0 ? 0 : copy.ends[size_t(i) - 1];
                text.append(QStringView(copy.chars.data() + begin, qsizetype(copy.ends[size_t(i)] - begin)));
            }, copy.chars.size());
            bool first;
            {
                const std::lock_guard lock(m_mutex);
                m_done.push_back(Done{job.first, std::move(batch)});
                first = m_done.size() == 1;
                --m_busy;
            }
            m_idle.notify_all();
            // One wake-up takes every batch done by then.
            if (first) {
                JumpKeeper *keeper = &m_keeper;
                QMetaObject::invokeMethod(keeper, [keeper] {
                    if (keeper->collect())
                        Q_EMIT keeper->indexed();
                    keeper->schedule();
                }, Qt::QueuedConnection);
            }
        }
    }

    JumpKeeper &m_keeper;
    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_idle;
    std::deque<std::pair<JumpIndex::Ticket, Copy>> m_jobs;
    std::vector<Done> m_done;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

JumpKeeper::JumpKeeper(PlayList &list, TagsView tags, Start start, QObject *parent)
    : QObject(parent), m_list(list), m_tags(tags), m_workers(std::make_unique<Workers>(*this))
{
    m_pump.setSingleShot(true);
    m_pump.setInterval(0);
    connect(&m_pump, &QTimer::timeout, this, &JumpKeeper::pump);
    connect(&m_list, &PlayList::changed, this, &JumpKeeper::listChanged);
    if (start == Start::Now)
        follow();
}

void JumpKeeper::follow()
{
    m_following = true;
    m_index.reset(m_list.count());
    indexFewNow(0, m_list.count());
    schedule();
}

JumpKeeper::~JumpKeeper()
{
    m_workers.reset();
}

std::optional<TagInfo> JumpKeeper::tagsOf(const QString &path) const
{
    if (!m_tags || m_tags.isEmpty())
        return std::nullopt;
    return m_tags.find(path);
}

std::uint64_t JumpKeeper::tagStamp(const QString &path) const
{
    const std::optional<TagInfo> tags = tagsOf(path);
    return tags ? stampOf(*tags) : 0;
}

JumpIndex::EntryPieces JumpKeeper::inPlace() const
{
    // A path is folded as its folder and its own part, read in place: a million paths
    // put together as strings would cost more than folding them.
    const bool tagged = m_tags && !m_tags.isEmpty();
    return [this, tagged](int row, JumpIndex::EntryText &text) {
        text.append(m_list.Folder(row));
        text.append(m_list.entry(row).Tail());
        text.endPart();
        if (!tagged)
            return;
        const std::optional<TagInfo> tags = tagsOf(m_list.Path(row));
        if (!tags)
            return;
        for (const QString *part : {&tags->title, &tags->artist, &tags->album}) {
            text.append(*part);
            text.endPart();
        }
        text.setStamp(stampOf(*tags));
    };
}

void JumpKeeper::listChanged(const ListChange &change)
{
    if (!m_following) {
        Q_EMIT followed(change);
        return;
    }
    const int before = m_index.count();
    const int now = m_list.count();
    if (change.kinds.testFlag(ListChange::Reset)) {
        // Every row is folded afresh, with the tags of now.
        m_index.reset(now);
        m_checkingTags = m_checkTagsAgain = false;
        m_tagRow = 0;
        indexFewNow(0, now);
    } else {
        if (change.kinds.testFlag(ListChange::Paths) && change.last >= change.first) {
            const int first = change.first;
            if (now > before) {
                m_index.insertRows(first, now - before);
                if (m_tagRow > first)
                    m_tagRow += now - before;
                indexFewNow(first, now - before);
            } else if (now < before) {
                m_index.removeRows(first, before - now);
                if (m_tagRow > first)
                    m_tagRow = std::max(first, m_tagRow - (before - now));
            } else {
                const int n = change.last - change.first + 1;
                m_index.unindex(first, n);
                indexFewNow(first, n);
            }
        }
        if (change.kinds.testFlag(ListChange::Order)) {
            if (change.order && change.order->size() == size_t(m_index.count()))
                m_index.permute(*change.order);
            else
                m_index.reset(now);
            m_tagRow = 0;
        }
        // Names change with the tags (and with the display mode, which the index does not
        // hold): each row's tags are compared with those it was folded with.
        if (change.kinds.testFlag(ListChange::Names))
            compareTags();
    }
    // A change told otherwise than the list made it must not leave rows the list lacks.
    if (m_index.count() != now)
        m_index.reset(now);
    Q_EMIT followed(change);
    schedule();
}

void JumpKeeper::indexFewNow(int first, int n)
{
    if (n <= 0 || n > kFewRows)
        return;
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows[size_t(i)] = first + i;
    m_index.indexNow(rows, inPlace());
}

void JumpKeeper::tagsChanged()
{
    if (!m_following)
        return;
    compareTags();
    schedule();
}

void JumpKeeper::compareTags()
{
    if (m_checkingTags) {
        m_checkTagsAgain = true;
    } else {
        m_checkingTags = true;
        m_tagRow = 0;
    }
}

void JumpKeeper::schedule()
{
    const bool copying = m_index.waitingCount() > 0 && m_workers->outstanding() < 2 * size_t(std::max(1u, std::thread::hardware_concurrency()));
    if ((copying || m_checkingTags || m_index.wasteful()) && !m_pump.isActive())
        m_pump.start();
}

void JumpKeeper::pump()
{
    QElapsedTimer clock;
    clock.start();
    m_index.compact();
    bool changed = m_checkingTags && checkTags(kSliceNs);

    // Batches wait for the workers no more than a few each: copies made faster than they
    // are folded would only take memory.
    const size_t most = 2 * size_t(std::max(1u, std::thread::hardware_concurrency()));
    const bool tagged = m_tags && !m_tags.isEmpty();
    QString path;
    while (m_index.waitingCount() > 0 && clock.nsecsElapsed() < kSliceNs && m_workers->outstanding() < most) {
        std::vector<int> rows;
        std::vector<std::uint64_t> stamps;
        Copy copy;
        rows.reserve(kBatchRows);
        stamps.reserve(kBatchRows);
        copy.ends.reserve(kBatchRows);
        copy.chars.reserve(kBatchRows * 72);
        for (int row = m_index.nextWaiting(0); row >= 0 && rows.size() < kBatchRows; row = m_index.nextWaiting(row + 1)) {
            const QStringView folder = m_list.Folder(row);
            const QStringView tail = m_list.entry(row).Tail();
            copy.chars.append(folder.utf16(), size_t(folder.size()));
            copy.chars.append(tail.utf16(), size_t(tail.size()));
            copy.chars.push_back(kPartEnd);
            std::uint64_t stamp = 0;
            if (tagged) {
                path.clear();
                m_list.appendPath(row, path);
                if (const std::optional<TagInfo> tags = tagsOf(path)) {
                    for (const QString *part : {&tags->title, &tags->artist, &tags->album}) {
                        copy.chars.append(reinterpret_cast<const char16_t *>(part->utf16()), size_t(part->size()));
                        copy.chars.push_back(kPartEnd);
                    }
                    stamp = stampOf(*tags);
                }
            }
            copy.ends.push_back(std::uint32_t(copy.chars.size()));
            rows.push_back(row);
            stamps.push_back(stamp);
        }
        if (rows.empty())
            break;
        m_workers->submit(m_index.reserve(rows, stamps), std::move(copy));
    }
    changed = collect() || changed;
    if (changed)
        Q_EMIT indexed();
    schedule();
}

bool JumpKeeper::collect()
{
    bool any = false;
    for (Done &done : m_workers->take())
        any = m_index.install(done.ticket, std::move(done.batch)) || any;
    return any;
}

bool JumpKeeper::checkTags(qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    const bool tagged = m_tags && !m_tags.isEmpty();
    const int n = m_list.count();
    std::vector<int> changed;
    QString path;
    while (m_tagRow < n) {
        for (int k = 0; k < 512 && m_tagRow < n; ++k, ++m_tagRow) {
            std::uint64_t stamp = 0;
            if (tagged) {
                path.clear();
                m_list.appendPath(m_tagRow, path);
                stamp = tagStamp(path);
            }
            if (stamp != m_index.stamp(m_tagRow))
                changed.push_back(m_tagRow);
        }
        if (budgetNs >= 0 && clock.nsecsElapsed() >= budgetNs)
            break;
    }
    if (m_tagRow >= n) {
        m_checkingTags = std::exchange(m_checkTagsAgain, false);
        m_tagRow = 0;
    }
    m_index.indexNow(changed, inPlace());
    return !changed.empty();
}

void JumpKeeper::makeCurrent()
{
    if (isCurrent())
        return;
    if (!m_following)
        follow();
    m_pump.stop();
    m_workers->waitIdle();
    collect();
    while (m_checkingTags)
        checkTags(-1);
    m_index.compact();
    std::vector<int> rows;
    rows.reserve(size_t(m_index.waitingCount()));
    for (int row = m_index.nextWaiting(0); row >= 0; row = m_index.nextWaiting(row + 1))
        rows.push_back(row);
    m_index.indexNow(rows, inPlace());
}

} // namespace kiro
