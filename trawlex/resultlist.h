#pragma once

#include <QString>

#include <cstddef>
#include <span>
#include <stop_token>

namespace trawlex {

// The list a search appends its found paths to. The list decides its own capacity.
class ResultList {
public:
    // What one AddItems call did: the first count texts were added; full tells that the
    // next one was refused because the list is full.
    struct Added {
        std::size_t count = 0;
        bool full = false;
    };

    virtual ~ResultList() = default;

    // Appends one entry. Returns true when it was added, false when the list is full
    // and can take no more entries (the list is then left unchanged).
    virtual bool AddItem(const QString &text) = 0;

    // Appends texts in order, as AddItem would one at a time, and ends at the first text
    // refused. It adds nothing once stop was requested before the call; this one also
    // looks at stop before each text, an override may look only once. A search hands
    // over each folder's files in one call, so a list shared between threads can take
    // them under one lock.
    virtual Added AddItems(std::span<const QString> texts, const std::stop_token &stop)
    {
        Added added;
        for (const QString &text : texts) {
            if (stop.stop_requested())
                break;
            if (!AddItem(text)) {
                added.full = true;
                break;
            }
            ++added.count;
        }
        return added;
    }
};

} // namespace trawlex
