#pragma once

#include "interfaces/busypointer.h"

namespace kiro::test {

// Counts the hourglass: `depth` is how many begin() calls are not yet ended, `begins`
// how many there were in all.
class FakeBusyPointer final : public BusyPointer {
public:
    void begin() override
    {
        ++depth;
        ++begins;
    }
    void end() override { --depth; }

    int depth = 0;
    int begins = 0;
};

} // namespace kiro::test
