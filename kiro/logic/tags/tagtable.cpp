/*
 * Stores tag readings by path in compact form. A path is split into folder and name, strings
 * become length-prefixed byte runs in large text blocks, and small records refer to them by 32-bit
 * offset. One open-addressing table leads from a text to its offset, another from a path to its
 * record index. Inserting interns the folder, finds or adds the record, then interns the three tag
 * texts; a lookup goes the same way but adds nothing. Offset 0 means empty text, and a slot
 * holding 0 is free. CachedTagTable keeps file stamps beside such a table, and TagsView answers
 * from a table or a plain hash.
 */
#include "logic/tags/tagtable.h"

#include <QVarLengthArray>

#include <cstring>
#include <limits>
#include <new>

namespace kiro {

namespace {

using Bytes = QVarLengthArray<char, 256>;

// UTF-16 to UTF-8, except that a surrogate without its other half is written as any
// other unit of its range (three bytes), where UTF-8 would lose it: decode() then gives
// back exactly the units that went in.
void encode(QStringView text, Bytes &out)
{
    out.clear();
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p < end; ++p) {
        const char32_t u = *p;
        if (u < 0x80) {
            out.append(char(u));
        } else if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (u >= 0xD800 && u < 0xDC00 && p + 1 < end && p[1] >= 0xDC00 && p[1] < 0xE000) {
            // Both halves are there, so they join into one code point: D83C DFB5 gives 0x10000 +
            // 0xF000 + 0x3B5 = 0x1F3B5, written as F0 9F 8E B5. The extra step of p skips the
            // second half.
            const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            ++p;
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            // Units from 0x800 up, lone surrogates among them: D83C without its other half becomes
            // ED A0 BC.
            out.append(char(0xE0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        }
    }
}

// The inverse of encode(), for bytes it wrote.
QString decode(const char *p, size_t size)
{
    if (size == 0)
        return QString();
    // The byte count is a sufficient upper bound: one to three bytes yield one unit, four bytes
    // yield two. The surplus is cut off at the end.
    QString text(qsizetype(size), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const start = out;
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    const auto *const end = b + size;
    // The lead byte alone decides how many bytes are taken; nothing is validated, so the run must
    // end on a whole sequence.
    while (b < end) {
        const unsigned char c = *b;
        if (c < 0x80) {
            *out++ = c;
            ++b;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (b[1] & 0x3F));
            b += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
            b += 3;
        } else {
            const char32_t u = ((char32_t(c) & 0x07) << 18) | ((char32_t(b[1]) & 0x3F) << 12)
                               | ((char32_t(b[2]) & 0x3F) << 6) | (char32_t(b[3]) & 0x3F);
            *out++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            b += 4;
        }
    }
    text.truncate(qsizetype(out - start));
    return text;
}

// Texts are hashed with seed 0, names with their folder's offset, which spreads equal names in
// different folders over the slots. Lookup and insertion must use the same seed.
quint32 hashOf(const char *p, size_t size, quint32 seed)
{
    return quint32(qHashBits(p, size, seed));
}

// Where a path's folder ends: the name follows the last separator.
qsizetype nameStart(QStringView path)
{
    // "/music/a.mp3" gives 7, so the folder "/music/" keeps its separator and joins with the name
    // as it is. Without a separator the result is 0 and the folder is empty.
    return path.lastIndexOf(u'/') + 1;
}

// A free slot for `hash` in `slots` (a power of two long), by linear probing.
size_t slotFor(const std::vector<quint32> &slots, quint32 hash)
{
    // The mask replaces a modulo, which works only for a power of two. The loop ends only if a
    // slot is free, which the callers ensure by growing the table at three quarters full.
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i] != 0)
        i = (i + 1) & mask;
    return i;
}

} // namespace

// Finds the length and first byte of the text at `offset` without copying it. The bytes are not
// null-terminated, so the size must go with the pointer.
std::pair<const char *, size_t> TagTable::bytesAt(quint32 offset) const
{
    if (offset == 0)
        return {nullptr, 0};
    const auto *p = reinterpret_cast<const unsigned char *>(m_textBlocks[offset / kTextBlock] + offset % kTextBlock);
    size_t size = 0;
    int shift = 0;
    // The length comes seven bits at a time, lowest first, the high bit meaning more follow: AC 02
    // is 0x2C + (2 << 7) = 300.
    while (*p & 0x80) {
        size |= size_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    size |= size_t(*p++) << shift;
    return {reinterpret_cast<const char *>(p), size};
}

QString TagTable::textAt(quint32 offset) const
{
    const auto [p, size] = bytesAt(offset);
    return decode(p, size);
}

// Writes the text unconditionally, with no search for an equal one: that is for intern(). File
// names come here directly and are not shared.
quint32 TagTable::append(const char *utf8, size_t size)
{
    unsigned char head[10];
    size_t headSize = 0;
    for (size_t rest = size;; rest >>= 7) {
        if (rest < 0x80) {
            head[headSize++] = static_cast<unsigned char>(rest);
            break;
        }
        head[headSize++] = static_cast<unsigned char>(0x80 | (rest & 0x7F));
    }
    const size_t need = headSize + size;
    // The free room is the rest of the last block: a text that does not fit there (or
    // an end at the block's end) starts a fresh piece of as many blocks as it needs.
    const size_t used = m_textEnd % kTextBlock;
    // A text is kept in one contiguous run, since readers get a plain pointer to it. Room left at
    // the end of the old block stays unused.
    if (m_textBlocks.empty() || used == 0 || used + need > kTextBlock) {
        // The very first text starts at 1, keeping offset 0 free to mean empty.
        m_textEnd = m_textBlocks.size() * kTextBlock + (m_textBlocks.empty() ? 1 : 0);
        const size_t blocks = (m_textEnd % kTextBlock + need + kTextBlock - 1) / kTextBlock;
        // Offsets are 32 bits: four gigabytes of tag texts are more than any list brings.
        if ((m_textBlocks.size() + blocks) * kTextBlock > std::numeric_limits<quint32>::max())
            throw std::bad_alloc();
        // One allocation covers all the blocks of a long text, and each block gets its own entry,
        // so dividing an offset by kTextBlock still finds the right place. Pieces do not move when
        // more are added, so pointers from bytesAt() stay usable.
        m_textPieces.push_back(std::make_unique_for_overwrite<char[]>(blocks * kTextBlock));
        for (size_t k = 0; k < blocks; ++k)
            m_textBlocks.push_back(m_textPieces.back().get() + k * kTextBlock);
    }
    const auto offset = quint32(m_textEnd);
    char *out = m_textBlocks[m_textEnd / kTextBlock] + m_textEnd % kTextBlock;
    std::memcpy(out, head, headSize);
    std::memcpy(out + headSize, utf8, size);
    m_textEnd += need;
    return offset;
}

// Returns 0 both for an empty text and for one not stored; a caller that must tell them apart
// checks the size itself.
quint32 TagTable::interned(const char *utf8, size_t size) const
{
    if (size == 0 || m_textSlots.empty())
        return 0;
    const size_t mask = m_textSlots.size() - 1;
    for (size_t i = hashOf(utf8, size, 0) & mask; m_textSlots[i] != 0; i = (i + 1) & mask) {
        const auto [p, n] = bytesAt(m_textSlots[i]);
        if (n == size && std::memcmp(p, utf8, size) == 0)
            return m_textSlots[i];
    }
    return 0;
}

// Equal texts share one offset, so comparing offsets compares the texts; findRecord() relies on
// this for folders.
quint32 TagTable::intern(const char *utf8, size_t size)
{
    if (size == 0)
        return 0;
    if (const quint32 found = interned(utf8, size))
        return found;
    // Grows before the table passes three quarters: with 64 slots, the 49th text makes 196 > 192
    // and doubles it. An empty table grows here too, before the slot is looked for.
    if ((m_texts + 1) * 4 > m_textSlots.size() * 3)
        growTextSlots();
    const quint32 offset = append(utf8, size);
    m_textSlots[slotFor(m_textSlots, hashOf(utf8, size, 0))] = offset;
    ++m_texts;
    return offset;
}

// Slots keep only offsets, so each text is hashed again from its bytes. Offsets themselves do not
// change, and records holding them stay valid.
void TagTable::growTextSlots()
{
    std::vector<quint32> slots(std::max<size_t>(64, m_textSlots.size() * 2), 0);
    for (const quint32 offset : m_textSlots) {
        if (offset == 0)
            continue;
        const auto [p, n] = bytesAt(offset);
        slots[slotFor(slots, hashOf(p, n, 0))] = offset;
    }
    m_textSlots = std::move(slots);
}

// Unlike texts, records carry their hash, so no path bytes are read here. Slots hold the index
// plus one, leaving 0 for free.
void TagTable::growRecordSlots()
{
    std::vector<quint32> slots(std::max<size_t>(64, m_recordSlots.size() * 2), 0);
    for (size_t i = 0; i < m_records; ++i)
        slots[slotFor(slots, record(i).hash)] = quint32(i + 1);
    m_recordSlots = std::move(slots);
}

int TagTable::findRecord(quint32 hash, quint32 folder, const char *name, size_t size) const
{
    if (m_recordSlots.empty())
        return -1;
    const size_t mask = m_recordSlots.size() - 1;
    for (size_t i = hash & mask; m_recordSlots[i] != 0; i = (i + 1) & mask) {
        const Record &r = record(m_recordSlots[i] - 1);
        // Two cheap integer comparisons rule out nearly all other records before the name's bytes
        // are compared.
        if (r.hash != hash || r.folder != folder)
            continue;
        const auto [p, n] = bytesAt(r.name);
        if (n == size && std::memcmp(p, name, size) == 0)
            return int(m_recordSlots[i] - 1);
    }
    return -1;
}

int TagTable::indexOf(QStringView path) const
{
    if (m_records == 0)
        return -1;
    const qsizetype split = nameStart(path);
    Bytes bytes;
    encode(path.first(split), bytes);
    const quint32 folder = interned(bytes.constData(), size_t(bytes.size()));
    // A folder that was never interned has no records. With no folder part at all, 0 is the proper
    // value and the search goes on.
    if (folder == 0 && split > 0)
        return -1;
    encode(path.sliced(split), bytes);
    const auto size = size_t(bytes.size());
    return findRecord(hashOf(bytes.constData(), size, folder), folder, bytes.constData(), size);
}

// Adds a path or, if it is already known, overwrites its tags in place. The index stays the same
// either way, which CachedTagTable needs for its parallel times.
int TagTable::insert(QStringView path, const TagInfo &tags)
{
    const qsizetype split = nameStart(path);
    Bytes bytes;
    encode(path.first(split), bytes);
    const quint32 folder = intern(bytes.constData(), size_t(bytes.size()));
    encode(path.sliced(split), bytes);
    const auto size = size_t(bytes.size());
    const quint32 hash = hashOf(bytes.constData(), size, folder);
    int index = findRecord(hash, folder, bytes.constData(), size);
    if (index < 0) {
        if (m_records >= size_t(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        if ((m_records + 1) * 4 > m_recordSlots.size() * 3)
            growRecordSlots();
        // Records live in blocks of kRecordBlock, so a new block is due whenever the count reaches
        // a multiple of it; existing records are not moved.
        if (m_records % kRecordBlock == 0)
            m_recordBlocks.push_back(std::make_unique_for_overwrite<Record[]>(kRecordBlock));
        Record r{};
        r.hash = hash;
        r.folder = folder;
        r.name = append(bytes.constData(), size);
        index = int(m_records);
        record(m_records++) = r;
        m_recordSlots[slotFor(m_recordSlots, hash)] = quint32(index + 1);
    }
    // `bytes` is reused from here on, so the name had to be stored before this point.
    quint32 texts[3];
    const QString *fields[3] = {&tags.title, &tags.artist, &tags.album};
    for (int k = 0; k < 3; ++k) {
        encode(*fields[k], bytes);
        texts[k] = intern(bytes.constData(), size_t(bytes.size()));
    }
    Record &r = record(size_t(index));
    r.title = texts[0];
    r.artist = texts[1];
    r.album = texts[2];
    r.track = qint32(tags.track);
    // The length is split into two 32-bit halves: 5000000000 becomes low 705032704 and high 1. The
    // signed high half carries the sign.
    r.lengthLow = quint32(quint64(tags.lengthMs));
    r.lengthHigh = qint32(tags.lengthMs >> 32);
    return index;
}

// Joins the halves as unsigned numbers and converts last, which restores negative values as well.
// No text is decoded, so it is much cheaper than at().
qint64 TagTable::lengthMsAt(int index) const
{
    const Record &r = record(size_t(index));
    return qint64((quint64(quint32(r.lengthHigh)) << 32) | r.lengthLow);
}

// `index` must come from insert() or indexOf(), or be below the record count; it is not checked.
TagInfo TagTable::at(int index) const
{
    const Record &r = record(size_t(index));
    return TagInfo{textAt(r.title), textAt(r.artist), textAt(r.album), r.track, lengthMsAt(index)};
}

QString TagTable::pathAt(int index) const
{
    const Record &r = record(size_t(index));
    return textAt(r.folder) + textAt(r.name);
}

std::optional<TagInfo> TagTable::find(QStringView path) const
{
    const int index = indexOf(path);
    if (index < 0)
        return std::nullopt;
    return at(index);
}

// Decodes every path and text into strings of their own, giving up the sharing: costly for a large
// table.
QHash<QString, TagInfo> TagTable::toHash() const
{
    QHash<QString, TagInfo> hash;
    hash.reserve(size());
    for (int i = 0; i < int(m_records); ++i)
        hash.insert(pathAt(i), at(i));
    return hash;
}

void CachedTagTable::insert(const CachedTags &entry)
{
    const auto index = size_t(m_tags.insert(entry.path, entry.tags));
    // m_times runs parallel to the records of m_tags; a known path keeps its index and only has
    // its times replaced.
    if (index >= m_times.size())
        m_times.resize(index + 1);
    m_times[index] = Times{entry.stamp, entry.seenMs};
}

std::optional<CachedTags> CachedTagTable::find(const QString &path) const
{
    const int index = m_tags.indexOf(path);
    if (index < 0)
        return std::nullopt;
    const Times &times = m_times[size_t(index)];
    return CachedTags{path, times.stamp, m_tags.at(index), times.seenMs};
}

qsizetype TagsView::size() const
{
    // The table takes precedence over the hash; with neither, the view acts as empty.
    return m_table ? m_table->size() : m_hash ? m_hash->size() : 0;
}

bool TagsView::contains(QStringView path) const
{
    return m_table ? m_table->contains(path) : m_hash && m_hash->contains(path.toString());
}

std::optional<TagInfo> TagsView::find(const QString &path) const
{
    if (m_table)
        return m_table->find(path);
    if (!m_hash)
        return std::nullopt;
    const auto found = m_hash->constFind(path);
    if (found == m_hash->cend())
        return std::nullopt;
    return *found;
}

// nullopt means the path is unknown, which differs from a known length of 0. The table branch goes
// through the index to avoid building the three tag strings.
std::optional<qint64> TagsView::lengthOf(const QString &path) const
{
    if (m_table) {
        const int index = m_table->indexOf(path);
        if (index < 0)
            return std::nullopt;
        return m_table->lengthMsAt(index);
    }
    if (!m_hash)
        return std::nullopt;
    const auto found = m_hash->constFind(path);
    if (found == m_hash->cend())
        return std::nullopt;
    return found->lengthMs;
}

} // namespace kiro
