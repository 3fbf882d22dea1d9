#include "logic/searchfile/wholenumber.h"

#include <cmath>
#include <limits>

namespace kiro {

std::optional<qint32> wholeNumber(const QString &text)
{
    bool ok = false;
    // toDouble reads the C locale and rejects group separators, so "1,5" is no number
    // whatever the user's locale.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < double(std::numeric_limits<qint32>::min())
        || rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}

} // namespace kiro
