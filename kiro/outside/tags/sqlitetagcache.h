#pragma once

#include "interfaces/tagsource.h"

#include <QString>

namespace kiro {

// The tag cache as an SQLite file, by default "tags.sqlite" in $XDG_CACHE_HOME/tonvella/
// (QStandardPaths::GenericCacheLocation). Each call opens its own connection, so any one
// thread at a time may use it, and two players may share the file: SQLite serialises
// their writes. A file SQLite calls damaged, or a cache of another version, is set aside
// (renamed with ".damaged" added) and a new one is made; a cache that stays locked or
// cannot be made behaves as empty and drops what it is given, and is never set aside,
// as another player may be writing it. A cache of the version before the time a file was
// last seen is kept and given that column, as if every file had been seen at that moment.
class SqliteTagCache final : public TagCache {
public:
    // The default file in the user's cache folder.
    SqliteTagCache();
    explicit SqliteTagCache(QString file);

    const QString &fileName() const { return m_file; }

    std::vector<CachedTags> loadAll() override;
    void store(const std::vector<CachedTags> &entries) override;
    void prune(qint64 seenBeforeMs) override;

private:
    QString m_file;
};

} // namespace kiro
