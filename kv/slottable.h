#pragma once

#include "kv/slotset.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace kv {

// The 65536 name/value slots with LastIndex, and an index of names and values kept
// beside them. Every answer is the one a scan from slot 0 up to LastIndex would give
// (the lowest matching slot wins; holes hold an empty name), but look-ups and
// single-slot changes cost no scan. Whole-table work (clear, listing) costs time in
// proportion to the slots up to LastIndex.
//
// Invariants: slots above LastIndex are empty and are not stored; every slot from 0
// to LastIndex is in the index under its name and under its value, empty texts
// included (so the holes are the slots indexed under the empty name).
class SlotTable
{
public:
    static constexpr int kSlotCount = 65536;

    struct Slot {
        QString name;
        QString value;
    };

    int lastIndex() const { return int(m_slots.size()) - 1; }
    const Slot &slot(int index) const { return m_slots[std::size_t(index)]; }

    // The lowest slot up to LastIndex with this name (or value), or -1.
    int findName(const QString &name) const;
    int findValue(const QString &value) const;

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
    // Replaces the whole table by these pairs, in slots 0 upwards. The caller keeps
    // the count within 65536.
    void assign(std::vector<Slot> slots);

private:
    // Seeded per process, so that a crafted file cannot make the index degenerate.
    struct TextHash {
        std::size_t operator()(const QString &text) const noexcept { return qHash(text, QHashSeed::globalSeed()); }
    };
    using Index = std::unordered_map<QString, SlotSet, TextHash>;

    static int lowestIn(const Index &index, const QString &key);
    static void add(Index &index, const QString &key, int slot);
    static void remove(Index &index, const QString &key, int slot);
    void append(Slot slot);
    void setSlot(int index, const QString &name, const QString &value);

    std::vector<Slot> m_slots;
    Index m_byName;
    Index m_byValue;
};

} // namespace kv
