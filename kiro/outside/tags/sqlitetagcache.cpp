#include "outside/tags/sqlitetagcache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <optional>

namespace kiro {

namespace {

// Bumped when the table changes shape. Version 1 lacked the time a file was last seen;
// it is brought up to date in place, as if every file had been seen that moment. Any
// other version is set aside.
constexpr int kSchemaVersion = 2;
constexpr int kSeenAddedIn = 2;

// A connection for the length of one call. Qt's connections belong to the thread that
// made them, so each call makes its own under a name of its own.
class Connection {
public:
    explicit Connection(const QString &file)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("tonvella-tags-%1").arg(counter++);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Another player writing at the same moment is waited for, briefly.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        m_ok = db.open();
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return m_ok; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_ok = false;
};

// Only a file SQLite itself calls damaged is set aside: anything else (another player
// holding a lock, a full disk, a table the other player is making this instant) passes,
// and renaming a file another player has open would corrupt what it writes.
bool isDamaged(const QSqlError &error)
{
    // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26), extended codes included.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

// What went wrong in preparing or using the file.
struct Failure {
    QSqlError error;
    bool damaged = false;
};

Failure failureOf(const QSqlError &error)
{
    return Failure{error, isDamaged(error)};
}

std::optional<Failure> exec(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return std::nullopt;
    return failureOf(query.lastError());
}

std::optional<int> userVersion(QSqlDatabase db, Failure &failure)
{
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        failure = failureOf(version.lastError());
        return std::nullopt;
    }
    return version.value(0).toInt();
}

// Makes the table when missing, or brings an older one up to date. Two players may start
// on a new file at once, so the change is made in a write transaction that looks at the
// version again inside it.
std::optional<Failure> prepareSchema(QSqlDatabase db)
{
    Failure failure;
    std::optional<int> found = userVersion(db, failure);
    if (!found)
        return failure;
    if (*found == kSchemaVersion)
        return std::nullopt;
    if (*found < 0 || *found > kSchemaVersion)
        return Failure{QSqlError(QStringLiteral("tag cache of another version")), true};
    // WAL lets one player read while another writes; a file that stays in another mode
    // still works, so a refusal here is no failure.
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    if (auto f = exec(db, QStringLiteral("BEGIN IMMEDIATE")))
        return f;
    found = userVersion(db, failure);
    std::optional<Failure> made;
    if (!found)
        made = failure;
    else if (*found == 0)
        made = exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS tags (path TEXT PRIMARY KEY, "
                                       "size INTEGER, mtime INTEGER, title TEXT, artist TEXT, "
                                       "album TEXT, track INTEGER, length INTEGER, seen INTEGER)"));
    else if (*found < kSeenAddedIn)
        made = exec(db, QStringLiteral("ALTER TABLE tags ADD COLUMN seen INTEGER DEFAULT %1")
                            .arg(QDateTime::currentMSecsSinceEpoch()));
    if (!made && *found != kSchemaVersion)
        made = exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    if (made) {
        exec(db, QStringLiteral("ROLLBACK"));
        return made;
    }
    return exec(db, QStringLiteral("COMMIT"));
}

// Moves a damaged cache out of the way so the next open starts afresh.
void setAsideFile(const QString &file, const QString &why)
{
    qWarning("tag cache %s set aside: %s", qPrintable(file), qPrintable(why));
    const QString aside = file + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::rename(file, aside);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

} // namespace

SqliteTagCache::SqliteTagCache()
    : SqliteTagCache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                     + QStringLiteral("/tonvella/tags.sqlite"))
{
}

SqliteTagCache::SqliteTagCache(QString file) : m_file(std::move(file)) {}

SqliteTagCache::~SqliteTagCache()
{
    closeFinder();
}

void SqliteTagCache::setAside(const QString &why)
{
    closeFinder();
    setAsideFile(m_file, why);
}

void SqliteTagCache::closeFinder()
{
    const std::lock_guard lock(m_findMutex);
    closeLookup();
}

bool SqliteTagCache::openFinder()
{
    if (!QFileInfo::exists(m_file))
        return false;
    // A file of this version answers at once. Any other (older, new, damaged) is brought
    // up to date first, as every other call does; that takes the toolkit's SQL driver,
    // which costs a first look-up a millisecond more.
    if (openLookup() && schemaVersion(m_finder) == kSchemaVersion)
        return true;
    closeLookup();
    std::optional<Failure> failure;
    {
        Connection connection(m_file);
        if (!connection.ok())
            return false;
        failure = prepareSchema(connection.db());
    }
    if (failure) {
        if (failure->damaged)
            setAsideFile(m_file, failure->error.text());
        return false;
    }
    return openLookup();
}

bool SqliteTagCache::openLookup()
{
    // Read-write without create: a file set aside meanwhile is not made again here.
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_finder, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK
        || sqlite3_busy_timeout(m_finder, 2000) != SQLITE_OK
        || sqlite3_prepare_v3(m_finder,
                              "SELECT size, mtime, title, artist, album, track, length, seen "
                              "FROM tags WHERE path = ?",
                              -1, SQLITE_PREPARE_PERSISTENT, &m_lookup, nullptr)
            != SQLITE_OK) {
        closeLookup();
        return false;
    }
    return true;
}

void SqliteTagCache::closeLookup()
{
    sqlite3_finalize(m_lookup);
    m_lookup = nullptr;
    sqlite3_close(m_finder);
    m_finder = nullptr;
}

int SqliteTagCache::schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

namespace {

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

} // namespace

std::optional<CachedTags> SqliteTagCache::find(const QString &path)
{
    const std::lock_guard lock(m_findMutex);
    if (!m_lookup && !openFinder())
        return std::nullopt;
    return lookUp(path);
}

std::vector<std::optional<CachedTags>> SqliteTagCache::findEach(const QStringList &paths)
{
    std::vector<std::optional<CachedTags>> found;
    found.reserve(size_t(paths.size()));
    const std::lock_guard lock(m_findMutex);
    if (paths.isEmpty() || (!m_lookup && !openFinder())) {
        found.resize(size_t(paths.size()));
        return found;
    }
    // Without it every look-up is a transaction of its own, each taking and giving back
    // the file's lock. A refused BEGIN leaves them so.
    const bool together = sqlite3_exec(m_finder, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const QString &path : paths)
        found.push_back(m_lookup ? lookUp(path) : std::nullopt);
    if (together && m_finder)
        sqlite3_exec(m_finder, "COMMIT", nullptr, nullptr, nullptr);
    return found;
}

std::optional<CachedTags> SqliteTagCache::lookUp(const QString &path)
{
    const QByteArray key = path.toUtf8();
    std::optional<CachedTags> found;
    sqlite3_bind_text(m_lookup, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    const int step = sqlite3_step(m_lookup);
    if (step == SQLITE_ROW) {
        found = CachedTags{path,
                           FileStamp{sqlite3_column_int64(m_lookup, 0), sqlite3_column_int64(m_lookup, 1)},
                           TagInfo{columnText(m_lookup, 2), columnText(m_lookup, 3), columnText(m_lookup, 4),
                                   int(sqlite3_column_int64(m_lookup, 5)), sqlite3_column_int64(m_lookup, 6)},
                           sqlite3_column_int64(m_lookup, 7)};
    }
    // Reset at once: a statement left stepping would hold a read transaction open and keep
    // the log from being written back.
    sqlite3_reset(m_lookup);
    sqlite3_clear_bindings(m_lookup);
    const int code = step & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_ERROR) {
        // Reopened at the next look-up: the file may have been set aside or remade.
        closeLookup();
    }
    return found;
}

std::vector<CachedTags> SqliteTagCache::loadAll()
{
    std::vector<CachedTags> entries;
    if (!QFileInfo::exists(m_file))
        return entries;
    std::optional<Failure> failure;
    {
        Connection connection(m_file);
        QSqlDatabase db = connection.db();
        if (!connection.ok())
            return entries;
        failure = prepareSchema(db);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!failure
            && !query.exec(QStringLiteral("SELECT path, size, mtime, title, artist, album, "
                                          "track, length, seen FROM tags")))
            failure = failureOf(query.lastError());
        while (!failure && query.next()) {
            entries.push_back(CachedTags{
                query.value(0).toString(),
                FileStamp{query.value(1).toLongLong(), query.value(2).toLongLong()},
                TagInfo{query.value(3).toString(), query.value(4).toString(),
                        query.value(5).toString(), query.value(6).toInt(),
                        query.value(7).toLongLong()},
                query.value(8).toLongLong()});
        }
        if (!failure && query.lastError().isValid())
            failure = failureOf(query.lastError());
    }
    if (failure) {
        entries.clear();
        if (failure->damaged)
            setAside(failure->error.text());
    }
    return entries;
}

void SqliteTagCache::store(const std::vector<CachedTags> &entries)
{
    if (entries.empty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<Failure> failure;
        {
            Connection connection(m_file);
            QSqlDatabase db = connection.db();
            if (!connection.ok())
                return;
            failure = prepareSchema(db);
            if (!failure && !db.transaction())
                failure = failureOf(db.lastError());
            if (!failure) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT OR REPLACE INTO tags VALUES (?,?,?,?,?,?,?,?,?)"));
                for (const CachedTags &e : entries) {
                    insert.addBindValue(e.path);
                    insert.addBindValue(e.stamp.size);
                    insert.addBindValue(e.stamp.modifiedMs);
                    insert.addBindValue(e.tags.title);
                    insert.addBindValue(e.tags.artist);
                    insert.addBindValue(e.tags.album);
                    insert.addBindValue(e.tags.track);
                    insert.addBindValue(e.tags.lengthMs);
                    insert.addBindValue(e.seenMs);
                    if (!insert.exec()) {
                        failure = failureOf(insert.lastError());
                        break;
                    }
                }
                if (!failure && !db.commit())
                    failure = failureOf(db.lastError());
                if (!failure)
                    return;
                db.rollback();
            }
        }
        if (!failure->damaged)
            return; // locked by another player or not writable: these readings are not kept
        setAside(failure->error.text());
    }
}

void SqliteTagCache::prune(qint64 seenBeforeMs)
{
    if (!QFileInfo::exists(m_file))
        return;
    std::optional<Failure> failure;
    {
        Connection connection(m_file);
        QSqlDatabase db = connection.db();
        if (!connection.ok())
            return;
        failure = prepareSchema(db);
        QSqlQuery query(db);
        if (!failure) {
            query.prepare(QStringLiteral("DELETE FROM tags WHERE seen < ?"));
            query.addBindValue(seenBeforeMs);
            if (!query.exec())
                failure = failureOf(query.lastError());
        }
        // The files are looked at outside any transaction: a large cache on a slow disk
        // must not hold another player's writes back.
        QStringList gone;
        query.setForwardOnly(true);
        if (!failure && !query.exec(QStringLiteral("SELECT path FROM tags")))
            failure = failureOf(query.lastError());
        while (!failure && query.next()) {
            const QString path = query.value(0).toString();
            if (!QFileInfo::exists(path))
                gone.append(path);
        }
        query.finish();
        if (!failure && !gone.isEmpty() && db.transaction()) {
            QSqlQuery remove(db);
            remove.prepare(QStringLiteral("DELETE FROM tags WHERE path = ?"));
            for (const QString &path : std::as_const(gone)) {
                remove.addBindValue(path);
                if (!remove.exec()) {
                    failure = failureOf(remove.lastError());
                    break;
                }
            }
            if (failure || !db.commit())
                db.rollback();
        }
    }
    if (failure && failure->damaged)
        setAside(failure->error.text());
}

} // namespace kiro
