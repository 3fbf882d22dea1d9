#pragma once

#include "interfaces/tagsource.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <vector>

namespace kiro::test {

// Tags by path, set before a scan starts (the scanner reads from several threads);
// a path not set is no media file.
class ScriptedTagReader final : public TagReader {
public:
    QHash<QString, TagInfo> tags;
    std::atomic<int> reads{0};

    // The files read so far, in the order their reads began.
    QStringList readPaths() const
    {
        const std::lock_guard lock(m_readMutex);
        return m_readPaths;
    }

    std::optional<TagInfo> read(const QString &path) override
    {
        ++reads;
        {
            const std::lock_guard lock(m_readMutex);
            m_readPaths.append(path);
        }
        const auto found = tags.constFind(path);
        if (found == tags.cend())
            return std::nullopt;
        return *found;
    }

private:
    mutable std::mutex m_readMutex;
    QStringList m_readPaths;
};

// A tag cache in memory: what is stored is loaded again.
class MemoryTagCache final : public TagCache {
public:
    std::vector<CachedTags> loadAll() override
    {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void store(const std::vector<CachedTags> &entries) override
    {
        const std::lock_guard lock(m_mutex);
        for (const CachedTags &entry : entries)
            m_entries.push_back(entry);
    }
    void prune(qint64 seenBeforeMs) override
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [&](const CachedTags &e) { return e.seenMs < seenBeforeMs; });
        ++prunes;
    }
    std::atomic<int> prunes{0};

private:
    std::mutex m_mutex;
    std::vector<CachedTags> m_entries;
};

} // namespace kiro::test
