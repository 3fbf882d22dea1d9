#pragma once

#include <QString>

namespace trawlex {

// Where a search shows its progress, for example a window's title bar.
class StatusCaption {
public:
    virtual ~StatusCaption() = default;

    // Replaces the shown text with caption.
    virtual void setCaption(const QString &caption) = 0;
};

} // namespace trawlex
