#pragma once

#include <QString>

namespace kiro {

// The colours the background options offer by name. The real one is
// outside/desktop/realquellin.h.
class ColourNames {
public:
    virtual ~ColourNames() = default;

    // The colour value (red + 256 * green + 65536 * blue) of an HTML 4.01 basic colour
    // name, "Grey" for gray; -1 for a name it does not know.
    virtual int ColourFromName(const QString &name) const = 0;
};

} // namespace kiro
