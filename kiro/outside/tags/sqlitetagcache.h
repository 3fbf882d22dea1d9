#pragma once

#include "interfaces/tagsource.h"

#include <QString>

#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace kiro {

// The tag cache as an SQLite file, by default "tags.sqlite" in $XDG_CACHE_HOME/tonvella/
// (QStandardPaths::GenericCacheLocation). Each call opens its own connection, so any one
// thread at a time may use it, and two players may share the file: SQLite serialises
// their writes. A file SQLite calls damaged, or a cache of another version, is set aside
// (renamed with ".damaged" added) and a new one is made; a cache that stays locked or
// cannot be made behaves as empty and drops what it is given, and is never set aside,
// as another player may be writing it. A cache of the version before the time a file was
// last seen is kept and given that column, as if every file had been seen at that moment.
// find() keeps one connection of its own open from its first answer until the cache is
// destroyed (or the file is set aside), so a scan's look-ups cost no open each.
class SqliteTagCache final : public TagCache {
public:
    // The default file in the user's cache folder.
    SqliteTagCache();
    explicit SqliteTagCache(QString file);
    // Closes find()'s connection.
    ~SqliteTagCache() override;
    SqliteTagCache(const SqliteTagCache &) = delete;
    SqliteTagCache &operator=(const SqliteTagCache &) = delete;

    const QString &fileName() const { return m_file; }

    std::vector<CachedTags> loadAll() override;
    void store(const std::vector<CachedTags> &entries) override;
    void prune(qint64 seenBeforeMs) override;
    bool canFind() const override { return true; }
    // Looks the path up by its key; a file not yet made, locked past the wait, of another
    // version or damaged answers nullopt (store() and prune() set a damaged file aside).
    std::optional<CachedTags> find(const QString &path) override;
    // All in one read transaction: the file is locked and looked at once, not per path.
    std::vector<std::optional<CachedTags>> findEach(const QStringList &paths) override;

private:
    // Opens find()'s connection and its statement; false when the file cannot answer.
    bool openFinder();
    void closeFinder();
    // openFinder()'s connection and statement as they are, without a look at the version;
    // closeLookup() closes both (with m_findMutex held, or before anyone looks up).
    bool openLookup();
    void closeLookup();
    // PRAGMA user_version of `db`, -1 when it cannot be read.
    static int schemaVersion(sqlite3 *db);
    // One look-up on the open finder, under m_findMutex; closes it on a failure.
    std::optional<CachedTags> lookUp(const QString &path);
    // Closes find()'s connection, then moves the damaged file out of the way.
    void setAside(const QString &why);

    QString m_file;
    std::mutex m_findMutex;
    sqlite3 *m_finder = nullptr;
    sqlite3_stmt *m_lookup = nullptr;
};

} // namespace kiro
