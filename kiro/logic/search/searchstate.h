#pragma once

#include <QDir>
#include <QString>

namespace kiro {

// The main window's current search: what the next search run looks for and where it
// starts. Set by the search dialog's OK and by search files; never persisted.
struct SearchState {
    // The ";"-separated pattern list, "*.mp3" at start. Refresh is enabled exactly
    // while it is not empty.
    QString Exts = QStringLiteral("*.mp3");
    // The folder in which a search starts, the home folder at start.
    QString SDir = QDir::homePath();
};

} // namespace kiro
