#pragma once

#include "interfaces/drivelist.h"

namespace kiro {

// The mounted real file systems (no pseudo file systems), named by root path and, when
// they have one, their label in brackets; "/" alone when the system lists none.
class RealDriveList final : public DriveList {
public:
    QList<Drive> drives() const override;
};

} // namespace kiro
