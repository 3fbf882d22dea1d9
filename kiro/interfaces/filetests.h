#pragma once

#include <QString>

namespace kiro {

// Whether files and folders exist. The real one is outside/desktop/realquellin.h.
class FileTests {
public:
    virtual ~FileTests() = default;

    // True when a regular file (or a link to one) exists at `path`.
    virtual bool FileExists(const QString &path) const = 0;
    // True when a folder (or a link to one) exists at `path`.
    virtual bool FolderExists(const QString &path) const = 0;
};

} // namespace kiro
