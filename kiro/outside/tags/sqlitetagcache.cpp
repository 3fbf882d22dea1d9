#include "outside/tags/sqlitetagcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace kiro {

namespace {

// Bumped when the table changes shape; an older file is then rebuilt.
constexpr int kSchemaVersion = 1;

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

bool exec(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

// Makes the table when missing; false when the file is not a cache of this version.
bool prepareSchema(QSqlDatabase db)
{
    int found = -1;
    {
        QSqlQuery version(db);
        if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
            return false;
        found = version.value(0).toInt();
    }
    if (found == kSchemaVersion)
        return true;
    if (found != 0)
        return false;
    return exec(db, QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS tags (path TEXT PRIMARY KEY, "
                                   "size INTEGER, mtime INTEGER, title TEXT, artist TEXT, "
                                   "album TEXT, track INTEGER, length INTEGER)"))
        && exec(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
}

// Moves a damaged cache out of the way so the next open starts afresh.
void setAside(const QString &file, const QSqlError &why)
{
    qWarning("tag cache %s set aside: %s", qPrintable(file), qPrintable(why.text()));
    const QString aside = file + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::rename(file, aside);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

bool isBusy(const QSqlError &error)
{
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6): another player holds the file.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

} // namespace

SqliteTagCache::SqliteTagCache()
    : SqliteTagCache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                     + QStringLiteral("/tonvella/tags.sqlite"))
{
}

SqliteTagCache::SqliteTagCache(QString file) : m_file(std::move(file)) {}

std::vector<CachedTags> SqliteTagCache::loadAll()
{
    std::vector<CachedTags> entries;
    if (!QFileInfo::exists(m_file))
        return entries;
    bool damaged = false;
    QSqlError failure;
    {
        Connection connection(m_file);
        QSqlDatabase db = connection.db();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!connection.ok() || !prepareSchema(db)
            || !query.exec(QStringLiteral("SELECT path, size, mtime, title, artist, album, "
                                          "track, length FROM tags"))) {
            failure = query.lastError().isValid() ? query.lastError() : db.lastError();
            damaged = !isBusy(failure);
        } else {
            while (query.next()) {
                entries.push_back(CachedTags{
                    query.value(0).toString(),
                    FileStamp{query.value(1).toLongLong(), query.value(2).toLongLong()},
                    TagInfo{query.value(3).toString(), query.value(4).toString(),
                            query.value(5).toString(), query.value(6).toInt(),
                            query.value(7).toLongLong()}});
            }
            failure = query.lastError();
            damaged = failure.isValid() && !isBusy(failure);
        }
    }
    if (damaged) {
        setAside(m_file, failure);
        entries.clear();
    }
    return entries;
}

void SqliteTagCache::store(const std::vector<CachedTags> &entries)
{
    if (entries.empty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool damaged = false;
        QSqlError failure;
        {
            Connection connection(m_file);
            QSqlDatabase db = connection.db();
            if (connection.ok() && prepareSchema(db) && db.transaction()) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT OR REPLACE INTO tags VALUES (?,?,?,?,?,?,?,?)"));
                bool ok = true;
                for (const CachedTags &e : entries) {
                    insert.addBindValue(e.path);
                    insert.addBindValue(e.stamp.size);
                    insert.addBindValue(e.stamp.modifiedMs);
                    insert.addBindValue(e.tags.title);
                    insert.addBindValue(e.tags.artist);
                    insert.addBindValue(e.tags.album);
                    insert.addBindValue(e.tags.track);
                    insert.addBindValue(e.tags.lengthMs);
                    if (!insert.exec()) {
                        ok = false;
                        break;
                    }
                }
                if (ok && db.commit())
                    return;
                failure = insert.lastError().isValid() ? insert.lastError() : db.lastError();
                db.rollback();
                damaged = !isBusy(failure);
            } else {
                failure = db.lastError();
                damaged = !isBusy(failure);
            }
        }
        if (!damaged)
            return; // locked by another player: these readings are simply not kept
        setAside(m_file, failure);
    }
}

} // namespace kiro
