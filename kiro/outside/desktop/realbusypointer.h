#pragma once

#include "interfaces/busypointer.h"

namespace kiro {

// The hourglass as Qt's application-wide override cursor.
class RealBusyPointer final : public BusyPointer {
public:
    void begin() override;
    void end() override;
};

} // namespace kiro
