#pragma once

#include "interfaces/tagsource.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace kiro {

// Lists longer than this keep no tags for every entry: only those of the entries in view
// are read, as they come into view (keeping them all would more than double what a list
// of a million takes).
inline constexpr int kTagsWholeListLimit = 200000;

// Tags by path, kept compactly: a list of a hundred thousand entries keeps every entry's
// tags beside it. Each path is a folder, kept once however many files it holds, and a
// name; every text (folder, name, title, artist, album) lies in one buffer as UTF-8, and
// a title, artist or album is kept once however many files carry it. The texts come back
// exactly as given, whatever their UTF-16 holds (a lone surrogate too). Replacing a
// file's tags keeps their old texts in the buffer, as other files may share them.
// Reading from several threads at once is safe while nothing inserts; nothing here
// throws but std::bad_alloc.
class TagTable {
public:
    TagTable() = default;
    TagTable(TagTable &&) noexcept = default;
    TagTable &operator=(TagTable &&) noexcept = default;

    qsizetype size() const { return qsizetype(m_records); }
    bool isEmpty() const { return m_records == 0; }

    // The index of `path`'s tags, from 0 to size() - 1 and never changing; -1 when the
    // table has none for it.
    int indexOf(QStringView path) const;
    bool contains(QStringView path) const { return indexOf(path) >= 0; }
    // Precondition for these: 0 <= index < size().
    TagInfo at(int index) const;
    qint64 lengthMsAt(int index) const;
    QString pathAt(int index) const;

    // The tags of `path`; nullopt, or empty tags for value(), when the table has none.
    std::optional<TagInfo> find(QStringView path) const;
    TagInfo value(QStringView path) const { return find(path).value_or(TagInfo{}); }

    // Adds the tags of `path`, or replaces those it had; returns its index.
    int insert(QStringView path, const TagInfo &tags);

    // Every path and its tags as a plain hash (for comparing tables).
    QHash<QString, TagInfo> toHash() const;
    operator QHash<QString, TagInfo>() const { return toHash(); }

private:
    // One path's tags: buffer offsets of its texts (0 is the empty text), and its numbers.
    struct Record {
        quint32 hash;
        quint32 folder;
        quint32 name;
        quint32 title;
        quint32 artist;
        quint32 album;
        qint32 track;
        quint32 lengthLow;
        qint32 lengthHigh;
    };
    static_assert(sizeof(Record) == 36);

    // Offset of `utf8` in the buffer, added there if it is not yet.
    quint32 intern(const char *utf8, size_t size);
    // Offset of `utf8` in the buffer; 0 when it is not there (or is empty).
    quint32 interned(const char *utf8, size_t size) const;
    // Adds `utf8` to the buffer, not shared with another.
    quint32 append(const char *utf8, size_t size);
    QString textAt(quint32 offset) const;
    // The bytes at `offset` (without their length).
    std::pair<const char *, size_t> bytesAt(quint32 offset) const;
    int findRecord(quint32 hash, quint32 folder, const char *name, size_t size) const;
    void growRecordSlots();
    void growTextSlots();

    Record &record(size_t index) { return m_recordBlocks[index / kRecordBlock][index % kRecordBlock]; }
    const Record &record(size_t index) const
    {
        return m_recordBlocks[index / kRecordBlock][index % kRecordBlock];
    }

    // Records and texts lie in blocks that never move: the table grows without copying
    // what it holds, and without the room to spare of a buffer that doubles.
    static constexpr size_t kRecordBlock = 1024;
    static constexpr size_t kTextBlock = size_t(1) << 16;
    std::vector<std::unique_ptr<Record[]>> m_recordBlocks;
    size_t m_records = 0;
    // A text's offset is its place in a row of kTextBlock-sized blocks; a text longer
    // than one gets several in one piece. Offset 0 is the empty text, which is not stored.
    std::vector<std::unique_ptr<char[]>> m_textPieces;
    std::vector<char *> m_textBlocks;
    size_t m_textEnd = 1;
    // Open addressing: record index + 1, and text offsets; 0 marks a free slot.
    std::vector<quint32> m_recordSlots;
    std::vector<quint32> m_textSlots;
    size_t m_texts = 0;
};

// A reading of a file as the tag cache holds it, by path, kept as compactly as TagTable
// keeps tags; the same threads rule.
class CachedTagTable {
public:
    qsizetype size() const { return m_tags.size(); }
    // Adds the reading, or replaces the one its path had.
    void insert(const CachedTags &entry);
    // The reading of `path`; nullopt when the table has none.
    std::optional<CachedTags> find(const QString &path) const;

private:
    struct Times {
        FileStamp stamp;
        qint64 seenMs;
    };
    TagTable m_tags;
    std::vector<Times> m_times; // by the index in m_tags
};

// Tags by path as a reader sees them, lent by whoever keeps them: a TagTable, a plain
// hash, or nothing (null). Cheap to copy; what it views must outlive it. Safe to read
// from several threads while nothing changes what it views.
class TagsView {
public:
    TagsView() = default;
    TagsView(std::nullptr_t) {}
    TagsView(const TagTable *table) : m_table(table) {}
    TagsView(const TagTable &table) : m_table(&table) {}
    TagsView(const QHash<QString, TagInfo> *hash) : m_hash(hash) {}
    TagsView(const QHash<QString, TagInfo> &hash) : m_hash(&hash) {}

    // True when it views a table, even an empty one.
    explicit operator bool() const { return m_table || m_hash; }
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(QStringView path) const;
    std::optional<TagInfo> find(const QString &path) const;
    // The length the tags of `path` give (0 when none); nullopt when it has no tags.
    std::optional<qint64> lengthOf(const QString &path) const;

private:
    const TagTable *m_table = nullptr;
    const QHash<QString, TagInfo> *m_hash = nullptr;
};

} // namespace kiro
