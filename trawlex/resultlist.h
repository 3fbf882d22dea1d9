#pragma once

#include <QString>

namespace trawlex {

// The list a search appends its found paths to. The list decides its own capacity.
class ResultList {
public:
    virtual ~ResultList() = default;

    // Appends one entry. Returns true when it was added, false when the list is full
    // and can take no more entries (the list is then left unchanged).
    virtual bool AddItem(const QString &text) = 0;
};

} // namespace trawlex
