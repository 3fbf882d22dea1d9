#pragma once

#include <QString>

#include <stdexcept>

namespace trawlex {

// A numbered failure reported to the caller of a search, with the classic number and text
// of the file layer (76 "Path not found", 70 "Permission denied", ...).
class Error : public std::runtime_error {
public:
    // Never throws anything but std::bad_alloc.
    Error(int number, const QString &description);

    // The classic error number, for example 76.
    int number() const noexcept { return m_number; }
    // The text that goes with the number, for example "Path not found".
    QString description() const;

    // The failure of opening or reading a folder, from its errno. A missing folder is
    // "Path not found" (76) rather than the "File not found" the shared table gives for
    // ENOENT, since what is missing is a path.
    static Error fromFolderErrno(int err);

private:
    int m_number;
};

} // namespace trawlex
