#pragma once

#include "common/hugepages.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace kv {

// Reads the text that an index files a slot under (its name, or its value).
class SlotTextReader
{
public:
    // The slot's text; it may be decoded into scratch, and then stays valid until
    // scratch changes.
    virtual QStringView slotText(int slot, QString &scratch) const = 0;

protected:
    ~SlotTextReader() = default;
};

// Slots grouped by equal text, answering the lowest slot for a text without a scan.
// An open-addressing table of groups; a group keeps no copy of its text but reads it
// from its lowest slot, so the index adds no per-entry allocation to the table. Most
// texts occur once: a group keeps its lowest slot apart and makes a tree only for the
// second and further slots.
// Every slot of a group must hold the group's text while it is in the index: remove a
// slot before changing its text, and add it after.
class TextIndex
{
public:
    explicit TextIndex(const SlotTextReader &reader)
        : m_reader(reader)
    {
    }

    // The lowest slot holding text, or -1.
    int lowest(QStringView text) const;
    // Files a slot that is not yet in the index under text.
    void add(int slot, QStringView text);
    // Takes out a slot that is in the index under text.
    void remove(int slot, QStringView text);
    void clear();
    // Makes room for this many distinct texts at once.
    void reserve(std::size_t texts);

private:
    static constexpr std::int32_t kNeverUsed = -1;
    static constexpr std::int32_t kEmptied = -2; // probing goes on past it

    struct Group {
        std::uint32_t hash = 0;
        std::int32_t lowest = kNeverUsed;
        std::unique_ptr<std::set<int>> others;

        bool isFull() const { return lowest >= 0; }
    };

    static std::uint32_t hashOf(QStringView text);
    // The group holding text, or -1.
    std::ptrdiff_t find(QStringView text, std::uint32_t hash) const;
    void rehash(std::size_t capacity);

    const SlotTextReader &m_reader;
    std::vector<Group, tonvella::HugePageAllocator<Group>> m_groups;
    std::size_t m_full = 0;
    std::size_t m_used = 0; // full and emptied groups
    mutable QString m_scratch;
};

} // namespace kv
