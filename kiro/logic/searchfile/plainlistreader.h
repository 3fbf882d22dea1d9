#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiro {

// Reads plain play lists: one path per line, each line exactly as written (nothing
// trimmed). The text is UTF-8 when the whole file is valid UTF-8 and Windows-1252
// otherwise; a UTF-8 byte-order mark at the start is dropped. CR LF, LF and CR each end
// a line. A line end at the very end of the file adds no empty entry, a blank line
// anywhere else is an entry with an empty path, and an empty file has no entries.
//
// A line whose path would take tonvella::kPathMax bytes or more once handed to the file
// system (UTF-8) can name no file and is no entry: it is skipped, and never held whole.
class PlainListReader {
public:
    // Takes the lines of one reading, in file order.
    class LineSink {
    public:
        virtual ~LineSink() = default;
        // Called before the first line with the number of lines to come (a hint: a file
        // changed while it is read may give another number), and called again when the
        // reading starts over as Windows-1252, after which every line added before is
        // to be dropped.
        virtual void start(qsizetype lines) = 0;
        virtual void add(QString &&line) = 0;
        // The same as add(line.toString()), which it does unless overridden; `line` is
        // valid for the call only. Most lines come this way: a sink that keeps a copy of
        // the characters anyway spares the reader a string for each.
        virtual void addText(QStringView line) { add(line.toString()); }
    };

    enum class Outcome {
        Read,     // every line went to the sink
        NotFound, // missing, a folder, a device, pipe or socket, no permission, a read error
        TooLarge, // more than tonvella::kMaxTextFileBytes bytes or tonvella::kMaxListEntries entries
    };

    // Hands the lines of the file at `path` to `sink`. Only a regular file (or a link to
    // one) is read; anything else is NotFound without being read, and the call never
    // blocks on a pipe. A file too large to be a list is TooLarge, found out before any
    // line reaches the sink when it does not grow meanwhile. On any outcome but Read
    // `sink` may hold some of the lines. The file is read in pieces, once to count its
    // lines and once more to decode them, and closed before returning; memory beyond
    // what `sink` keeps stays small whatever the file's size. A file of some megabytes
    // is counted on several threads and decoded on a thread of its own, while `sink`
    // takes the lines: it is only ever called on the calling thread.
    static Outcome readFile(const QString &path, LineSink &sink);
    // True when readFile gives Read.
    static bool read(const QString &path, LineSink &sink);
    // The lines of the file at `path`, or no value when readFile does not give Read.
    static std::optional<QStringList> read(const QString &path);

    // The lines of `bytes`, a whole file's content, by the same rules, with no bound.
    static void parse(QByteArrayView bytes, LineSink &sink);
    static QStringList parse(QByteArrayView bytes);
};

} // namespace kiro
