/*
 * Keeps the slots in two parallel vectors, one of positions in the loaded bytes and one of owned
 * text pairs, and files each slot under its name and its value in two indexes. Reads take the
 * owned pair when there is one and otherwise decode the bytes. Changes to single slots go through
 * setSlot() or appendSlot(), which keep vectors and indexes in step.
 */
#include "kv/slottable.h"

#include "kv/error.h"
#include "kv/textcodec.h"

#include <QStringDecoder>

#include <utility>

namespace kv {

// Members are built in the order of their declaration, so both readers exist before the indexes
// that take them.
SlotTable::SlotTable()
    : m_nameReader(*this)
    , m_valueReader(*this)
    , m_byName(m_nameReader)
    , m_byValue(m_valueReader)
{
}

SlotTable::~SlotTable() = default;

QStringView SlotTable::decode(qsizetype offset, qsizetype length, QString &scratch) const
{
    const QByteArrayView bytes(m_bytes.constData() + offset, length);
    if (m_encoding == Encoding::Windows1252)
        return TextCodec::decodeWindows1252Into(bytes, scratch);
    // UTF-8 never gives more UTF-16 units than it has bytes.
    if (scratch.size() < length)
        scratch.resize(length);
    // The flag keeps a leading U+FEFF as part of the text; without it the decoder would drop the
    // mark and the slot would read differently from its bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QChar *end = utf8.appendToBuffer(scratch.data(), bytes);
    return QStringView(scratch.constData(), end - scratch.constData());
}

QStringView SlotTable::nameView(int slot, QString &scratch) const
{
    if (const Pair *owned = m_owned[std::size_t(slot)].get())
        return owned->name;
    const Line &line = m_lines[std::size_t(slot)];
    return decode(line.offset, line.nameLength, scratch);
}

QStringView SlotTable::valueView(int slot, QString &scratch) const
{
    if (const Pair *owned = m_owned[std::size_t(slot)].get())
        return owned->value;
    const Line &line = m_lines[std::size_t(slot)];
    // The 1 skips the "=": for "ab=xyz" at offset 10 the name is 2 bytes long and the value starts
    // at 13.
    return decode(line.offset + line.nameLength + 1, line.valueLength, scratch);
}

QString SlotTable::name(int slot) const
{
    const Pair *owned = m_owned[std::size_t(slot)].get();
    return owned ? owned->name : nameView(slot, m_nameScratch).toString();
}

QString SlotTable::value(int slot) const
{
    const Pair *owned = m_owned[std::size_t(slot)].get();
    return owned ? owned->value : valueView(slot, m_valueScratch).toString();
}

bool SlotTable::isHole(int slot) const
{
    const Pair *owned = m_owned[std::size_t(slot)].get();
    return owned ? owned->name.isEmpty() : m_lines[std::size_t(slot)].nameLength == 0;
}

qsizetype SlotTable::sizeBound(int slot) const
{
    if (const Pair *owned = m_owned[std::size_t(slot)].get())
        return owned->name.size() + owned->value.size();
    // Counted in bytes, since neither encoding gives more UTF-16 units than bytes; a two-byte
    // UTF-8 letter counts 2 here but decodes to 1.
    const Line &line = m_lines[std::size_t(slot)];
    return line.nameLength + line.valueLength;
}

void SlotTable::appendEntry(QString &out, int slot) const
{
    out += nameView(slot, m_nameScratch);
    out += u'=';
    out += valueView(slot, m_valueScratch);
}

void SlotTable::indexSlot(int slot)
{
    m_byName.add(slot, nameView(slot, m_nameScratch));
    m_byValue.add(slot, valueView(slot, m_valueScratch));
}

void SlotTable::unindexSlot(int slot)
{
    m_byName.remove(slot, nameView(slot, m_nameScratch));
    m_byValue.remove(slot, valueView(slot, m_valueScratch));
}

void SlotTable::setSlot(int slot, const QString &name, const QString &value)
{
    // Must come before the texts change: the slot is taken out of the indexes by its old name and
    // value, which are read from the slot itself.
    unindexSlot(slot);
    // Cleared so that a slot left without an owned pair reads as two empty texts, not as its
    // loaded line again.
    m_lines[std::size_t(slot)] = Line();
    std::unique_ptr<Pair> &owned = m_owned[std::size_t(slot)];
    if (name.isEmpty() && value.isEmpty())
        owned.reset();
    else
        owned = std::make_unique<Pair>(Pair{name, value});
    indexSlot(slot);
}

void SlotTable::appendSlot(const QString &name, const QString &value)
{
    m_lines.push_back(Line());
    m_owned.push_back(name.isEmpty() && value.isEmpty() ? nullptr : std::make_unique<Pair>(Pair{name, value}));
    indexSlot(lastIndex());
}

void SlotTable::writeValue(const QString &name, const QString &value)
{
    const int existing = findName(name);
    if (existing >= 0) {
        setSlot(existing, name, value);
        return;
    }
    // A new name raises LastIndex even when a lower hole takes it; the slot raised
    // into then stays empty at the top until the next new name.
    if (lastIndex() < kSlotCount - 1)
        appendSlot(QString(), QString());
    // With LastIndex 4 and slot 2 the lowest hole, the append above makes slot 5, the pair goes
    // into slot 2 and LastIndex ends at 5.
    const int hole = findName(QStringView());
    // Reached only with all 65536 slots in use and none unnamed; below that, the append has just
    // supplied a hole.
    if (hole < 0)
        throw Error(Error::SubscriptOutOfRange);
    setSlot(hole, name, value);
}

void SlotTable::writeValueNoCheck(const QString &name, const QString &value)
{
    if (lastIndex() >= kSlotCount - 1)
        throw Error(Error::SubscriptOutOfRange);
    appendSlot(name, value);
}

void SlotTable::delKey(const QString &name)
{
    const int found = findName(name);
    if (found >= 0)
        setSlot(found, QString(), QString());
}

void SlotTable::clear()
{
    m_byName.clear();
    m_byValue.clear();
    m_lines.clear();
    m_owned.clear();
    m_bytes.clear();
}

void SlotTable::assign(std::vector<Pair> pairs)
{
    clear();
    m_lines.reserve(pairs.size());
    m_owned.reserve(pairs.size());
    m_byName.reserve(pairs.size());
    m_byValue.reserve(pairs.size());
    for (Pair &p : pairs)
        appendSlot(p.name, p.value);
}

void SlotTable::assign(QByteArray bytes, Encoding encoding, std::vector<Line> lines)
{
    clear();
    m_bytes = std::move(bytes);
    m_encoding = encoding;
    m_lines = std::move(lines);
    // Null pairs send every slot to its line. Bytes, encoding, lines and this vector must all be
    // in place before the indexing below, which reads each slot's texts through them.
    m_owned.resize(m_lines.size());
    m_byName.reserve(m_lines.size());
    m_byValue.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        indexSlot(int(i));
}

} // namespace kv
