#include "kv/slottable.h"

#include "kv/error.h"

#include <utility>

namespace kv {

int SlotTable::lowestIn(const Index &index, const QString &key)
{
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second.lowest();
}

void SlotTable::add(Index &index, const QString &key, int slot)
{
    index[key].insert(slot);
}

void SlotTable::remove(Index &index, const QString &key, int slot)
{
    const auto it = index.find(key);
    it->second.erase(slot);
    // Dropping emptied keys keeps the index no larger than the table.
    if (it->second.isEmpty())
        index.erase(it);
}

int SlotTable::findName(const QString &name) const
{
    return lowestIn(m_byName, name);
}

int SlotTable::findValue(const QString &value) const
{
    return lowestIn(m_byValue, value);
}

void SlotTable::append(Slot slot)
{
    const int index = int(m_slots.size());
    add(m_byName, slot.name, index);
    add(m_byValue, slot.value, index);
    m_slots.push_back(std::move(slot));
}

void SlotTable::setSlot(int index, const QString &name, const QString &value)
{
    Slot &s = m_slots[std::size_t(index)];
    if (s.name != name) {
        remove(m_byName, s.name, index);
        add(m_byName, name, index);
        s.name = name;
    }
    if (s.value != value) {
        remove(m_byValue, s.value, index);
        add(m_byValue, value, index);
        s.value = value;
    }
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
        append(Slot());
    const int hole = findName(QString());
    if (hole < 0)
        throw Error(Error::SubscriptOutOfRange);
    setSlot(hole, name, value);
}

void SlotTable::writeValueNoCheck(const QString &name, const QString &value)
{
    if (lastIndex() >= kSlotCount - 1)
        throw Error(Error::SubscriptOutOfRange);
    append(Slot{name, value});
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
    m_slots.clear();
}

void SlotTable::assign(std::vector<Slot> slots)
{
    clear();
    m_byName.reserve(slots.size());
    m_byValue.reserve(slots.size());
    m_slots.reserve(slots.size());
    for (Slot &s : slots)
        append(std::move(s));
}

} // namespace kv
