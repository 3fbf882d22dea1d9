#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiro {

// Reads plain play lists: one path per line, each line exactly as written (nothing
// trimmed or skipped). The text is UTF-8 when the whole file is valid UTF-8 and
// Windows-1252 otherwise; a UTF-8 byte-order mark at the start is dropped. CR LF, LF
// and CR each end a line. A line end at the very end of the file adds no empty entry,
// a blank line anywhere else is an entry with an empty path, and an empty file has no
// entries.
class PlainListReader {
public:
    // The lines of the file at `path`, or no value when it cannot be opened or read
    // (missing, a folder, no permission). The file is read in pieces and closed before
    // returning; memory beyond the result stays small whatever the file's size.
    static std::optional<QStringList> read(const QString &path);

    // The lines of `bytes`, a whole file's content, by the same rules.
    static QStringList parse(QByteArrayView bytes);
};

} // namespace kiro
