#pragma once

#include <QList>
#include <QString>

namespace kiro {

// The drives the add-many dialog offers (`drv`).
class DriveList {
public:
    // One drive: its name as the list shows it, and its root folder.
    struct Drive {
        QString name;
        QString rootPath;
    };

    virtual ~DriveList() = default;
    // The drives in the order the system lists them; never empty.
    virtual QList<Drive> drives() const = 0;
};

} // namespace kiro
