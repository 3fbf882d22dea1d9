#pragma once

#include <memory>
#include <set>

namespace kv {

// The slot numbers that share one name (or one value), answering the lowest at once.
// Most names occur once, so the lowest is kept apart and a tree is made only for
// the second and further slots.
class SlotSet
{
public:
    bool isEmpty() const { return m_lowest < 0; }
    // The lowest slot, or -1 when the set is empty.
    int lowest() const { return m_lowest; }

    // Adds a slot that is not yet in the set.
    void insert(int slot)
    {
        if (m_lowest < 0) {
            m_lowest = slot;
            return;
        }
        if (!m_others)
            m_others = std::make_unique<std::set<int>>();
        if (slot < m_lowest) {
            m_others->insert(m_lowest);
            m_lowest = slot;
        } else {
            m_others->insert(slot);
        }
    }

    // Removes a slot that is in the set.
    void erase(int slot)
    {
        if (slot != m_lowest) {
            m_others->erase(slot);
            return;
        }
        if (!m_others || m_others->empty()) {
            m_lowest = -1;
            return;
        }
        m_lowest = *m_others->begin();
        m_others->erase(m_others->begin());
    }

private:
    int m_lowest = -1;
    std::unique_ptr<std::set<int>> m_others;
};

} // namespace kv
