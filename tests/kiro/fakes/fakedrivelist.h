#pragma once

#include "interfaces/drivelist.h"

namespace kiro::test {

// The drives a test sets.
class FakeDriveList final : public DriveList {
public:
    QList<Drive> drives() const override { return list; }

    QList<Drive> list{{QStringLiteral("/"), QStringLiteral("/")}};
};

} // namespace kiro::test
