#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kiro {

// What a media file's tags say about it. Empty strings and zero mean "not tagged".
struct TagInfo {
    QString title;
    QString artist;
    QString album;
    int track = 0;
    qint64 lengthMs = 0;

    bool operator==(const TagInfo &) const = default;
};

// Reads the tags of one media file. The real one is TagLib (outside/tags/); tests use a
// scripted one. Safe to call from several threads at once; never throws.
class TagReader {
public:
    virtual ~TagReader() = default;
    // The tags of the file at `path`; nullopt when it cannot be read as media.
    virtual std::optional<TagInfo> read(const QString &path) = 0;
    // Makes the read() calls running now return soon, with nullopt, whatever they were
    // reading; later calls read as usual. A reader whose reads always end soon does nothing.
    virtual void abort() {}
    // No read is expected soon: the reader may free what it keeps between reads (the
    // real one ends its idle reading processes). Later reads work as usual.
    virtual void release() {}
};

// What a file looked like when its tags were read: a file whose size or modification
// time differs has changed and is read again.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = 0;
    bool operator==(const FileStamp &) const = default;
};

// One cached reading: the file, its stamp then, its tags, and when a scan last met the
// file (milliseconds since 1970; 0 when not known).
struct CachedTags {
    QString path;
    FileStamp stamp;
    TagInfo tags;
    qint64 seenMs = 0;
};

// Tags kept between runs. The real one is an SQLite file in the user's cache folder;
// tests use an in-memory one. Used from one thread at a time (not necessarily the thread
// that built it). Never throws: a cache that cannot be read or written behaves as empty.
class TagCache {
public:
    virtual ~TagCache() = default;
    // Every reading the cache holds.
    virtual std::vector<CachedTags> loadAll() = 0;
    // Adds or replaces the readings of `entries`, all at once.
    virtual void store(const std::vector<CachedTags> &entries) = 0;
    // Drops the readings of files last seen before `seenBeforeMs` and of files that no
    // longer exist. Slow on a large cache: never called on the window thread.
    virtual void prune(qint64 seenBeforeMs) = 0;

    // True when find() answers: the cache can then be asked one path at a time, and
    // find() may run on one thread while prune() or store() runs on another.
    virtual bool canFind() const { return false; }
    // The reading of `path`, nullopt when the cache holds none or cannot be read; a cache
    // that cannot find (canFind() false) always answers nullopt. Never called on the
    // window thread (it may wait for the disk).
    virtual std::optional<CachedTags> find(const QString &path)
    {
        Q_UNUSED(path);
        return std::nullopt;
    }
    // find() for each of `paths`, in the same order; one look at the cache for them all
    // where it can.
    virtual std::vector<std::optional<CachedTags>> findEach(const QStringList &paths)
    {
        std::vector<std::optional<CachedTags>> found;
        found.reserve(size_t(paths.size()));
        for (const QString &path : paths)
            found.push_back(find(path));
        return found;
    }
};

} // namespace kiro
