#pragma once

#include "kv/textindex.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace kv {

// The 65536 name/value slots with LastIndex, and an index of names and one of values
// kept beside them. Every answer is the one a scan from slot 0 up to LastIndex would
// give (the lowest matching slot wins; holes hold an empty name), but look-ups and
// single-slot changes cost no scan. Whole-table work (clearing, listing) costs time in
// proportion to the slots up to LastIndex.
//
// Slots above LastIndex are empty and not stored. Every slot from 0 to LastIndex is in
// both indexes, empty texts included, so the holes are the slots filed under the empty
// name.
//
// A loaded file stays in memory as its bytes, and its slots point into them: texts are
// decoded when asked for, so a large file costs little more than its own size. A slot
// that is written afterwards holds its own texts.
class SlotTable
{
public:
    static constexpr int kSlotCount = 65536;

    enum class Encoding { Windows1252, Utf8 };

    // A loaded line: the name's bytes start at offset, "=" follows them, then the value's.
    struct Line {
        qsizetype offset = 0;
        qsizetype nameLength = 0;
        qsizetype valueLength = 0;
    };

    struct Pair {
        QString name;
        QString value;
    };

    SlotTable();
    ~SlotTable();
    SlotTable(const SlotTable &) = delete;
    SlotTable &operator=(const SlotTable &) = delete;

    int lastIndex() const { return int(m_lines.size()) - 1; }
    QString name(int slot) const;
    QString value(int slot) const;
    bool isHole(int slot) const;
    // At least the number of UTF-16 units of the slot's name and value.
    qsizetype sizeBound(int slot) const;
    // Appends name "=" value to out.
    void appendEntry(QString &out, int slot) const;

    // The lowest slot up to LastIndex with this name (or value), or -1.
    int findName(QStringView name) const { return m_byName.lowest(name); }
    int findValue(QStringView value) const { return m_byValue.lowest(value); }

    // Sets the value of the lowest slot with this name; when there is none, raises
    // LastIndex by one (not above 65535) and fills the lowest slot with an empty name.
    // Throws Error 9 when no slot has an empty name; nothing changes then.
    void writeValue(const QString &name, const QString &value);
    // Puts the pair into the slot above LastIndex. Throws Error 9 when LastIndex is
    // 65535; nothing changes then.
    void writeValueNoCheck(const QString &name, const QString &value);
    // Empties both texts of the lowest slot with this name; LastIndex stays.
    void delKey(const QString &name);
    // Empties every slot and sets LastIndex to -1.
    void clear();

    // Replaces the table by these pairs in slots 0 upwards (at most 65536).
    void assign(std::vector<Pair> pairs);
    // Replaces the table by the lines of a file kept as bytes (at most 65536 lines).
    void assign(QByteArray bytes, Encoding encoding, std::vector<Line> lines);

private:

    class NameReader : public SlotTextReader
    {
    public:
        explicit NameReader(const SlotTable &table)
            : m_table(table)
        {
        }
        QStringView slotText(int slot, QString &scratch) const override { return m_table.nameView(slot, scratch); }

    private:
        const SlotTable &m_table;
    };

    class ValueReader : public SlotTextReader
    {
    public:
        explicit ValueReader(const SlotTable &table)
            : m_table(table)
        {
        }
        QStringView slotText(int slot, QString &scratch) const override { return m_table.valueView(slot, scratch); }

    private:
        const SlotTable &m_table;
    };

    QStringView nameView(int slot, QString &scratch) const;
    QStringView valueView(int slot, QString &scratch) const;
    QStringView decode(qsizetype offset, qsizetype length, QString &scratch) const;
    void indexSlot(int slot);
    void unindexSlot(int slot);
    void setSlot(int slot, const QString &name, const QString &value);
    void appendSlot(const QString &name, const QString &value);

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Windows1252;
    // Slot i has its texts in m_owned[i] once written after the load, else in
    // m_bytes as m_lines[i] says (an empty line there: both texts empty).
    std::vector<Line> m_lines;
    std::vector<std::unique_ptr<Pair>> m_owned;
    NameReader m_nameReader;
    ValueReader m_valueReader;
    TextIndex m_byName;
    TextIndex m_byValue;
    mutable QString m_nameScratch;
    mutable QString m_valueScratch;
};

} // namespace kv
