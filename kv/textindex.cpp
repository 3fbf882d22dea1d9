/*
 * Looks texts up in a power-of-two table by linear probing. Adding and removing both start with
 * find, which reads text back through the reader, so a group's lowest slot must still hold its
 * text then. One counter of full groups sizes the next table, another that includes emptied ones
 * decides when to rebuild.
 */
#include "kv/textindex.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace kv {

std::uint32_t TextIndex::hashOf(QStringView text)
{
    // Seeded per process, so that a crafted file cannot force long probe runs.
    const std::size_t h = qHash(text, QHashSeed::globalSeed());
    return std::uint32_t(h ^ (h >> 32));
}

std::ptrdiff_t TextIndex::find(QStringView text, std::uint32_t hash) const
{
    if (m_groups.empty())
        return -1;
    const std::size_t mask = m_groups.size() - 1;
    // Ends because add always leaves some group never used.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Group &g = m_groups[i];
        if (g.lowest == kNeverUsed)
            return -1;
        if (g.isFull() && g.hash == hash && m_reader.slotText(g.lowest, m_scratch) == text)
            return std::ptrdiff_t(i);
    }
}

int TextIndex::lowest(QStringView text) const
{
    const std::ptrdiff_t i = find(text, hashOf(text));
    return i < 0 ? -1 : m_groups[std::size_t(i)].lowest;
}

void TextIndex::add(int slot, QStringView text)
{
    const std::uint32_t hash = hashOf(text);
    const std::ptrdiff_t found = find(text, hash);
    if (found >= 0) {
        Group &g = m_groups[std::size_t(found)];
        if (!g.others)
            g.others = std::make_unique<std::set<int>>();
        if (slot < g.lowest) {
            // The old lowest joins the tree first, keeping lowest below every other slot.
            g.others->insert(g.lowest);
            g.lowest = slot;
        } else {
            g.others->insert(slot);
        }
        return;
    }
    // At most three quarters of the groups in use, emptied ones counted, keeps probe
    // runs short.
    if ((m_used + 1) * 4 > m_groups.size() * 3)
        rehash(std::bit_ceil(std::max<std::size_t>(16, (m_full + 1) * 2)));
    // With 16 groups, a thirteenth in use (52 > 48) rebuilds: 12 full give 32 groups, 3 full keep
    // 16 and only shed emptied ones.
    const std::size_t mask = m_groups.size() - 1;
    std::size_t i = hash & mask;
    while (m_groups[i].isFull())
        i = (i + 1) & mask;
    Group &g = m_groups[i];
    // Reusing an emptied group leaves m_used alone, as it was already counted.
    if (g.lowest == kNeverUsed)
        ++m_used;
    g.hash = hash;
    g.lowest = slot;
    ++m_full;
}

void TextIndex::remove(int slot, QStringView text)
{
    Group &g = m_groups[std::size_t(find(text, hashOf(text)))];
    if (slot != g.lowest) {
        g.others->erase(slot);
        return;
    }
    if (g.others && !g.others->empty()) {
        g.lowest = *g.others->begin();
        g.others->erase(g.others->begin());
        return;
    }
    g.others.reset();
    // Marking it never used would stop find early and hide texts placed further along.
    g.lowest = kEmptied;
    --m_full;
}

void TextIndex::clear()
{
    m_groups.clear();
    m_groups.shrink_to_fit();
    m_full = 0;
    m_used = 0;
}

void TextIndex::reserve(std::size_t texts)
{
    // For 100 texts this is 134, rounded up to 256.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, texts * 4 / 3 + 1));
    if (capacity > m_groups.size())
        rehash(capacity);
}

void TextIndex::rehash(std::size_t capacity)
{
    auto old = std::move(m_groups);
    m_groups = decltype(m_groups)(capacity);
    const std::size_t mask = capacity - 1;
    m_used = 0;
    for (Group &g : old) {
        if (!g.isFull())
            continue;
        // The stored hash suffices, so no text is read.
        std::size_t i = g.hash & mask;
        while (m_groups[i].lowest != kNeverUsed)
            i = (i + 1) & mask;
        m_groups[i] = std::move(g);
        ++m_used;
    }
}

} // namespace kv
