#pragma once

#include "logic/mainwindow/instancestart.h"

namespace kiro {

// What the file system tells of `path`: whether it is a regular file (following links),
// its canonical path, and whether that lies on a pseudo file system (common/
// pseudofilesystems.h, by statfs). A missing path gives the empty facts.
PathFacts realPathFacts(const QString &path);

} // namespace kiro
