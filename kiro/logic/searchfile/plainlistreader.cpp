#include "logic/searchfile/plainlistreader.h"

#include "kv/textcodec.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kiro {

namespace {

constexpr qsizetype kPieceSize = 1 << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";

// The first `c` in [from, end), or end. An empty range may have no data at all.
const char *find(const char *from, const char *end, char c)
{
    if (from == end)
        return end;
    const void *at = std::memchr(from, c, std::size_t(end - from));
    return at ? static_cast<const char *>(at) : end;
}

// Cuts a stream of bytes, handed over in pieces of any size, into lines for `onLine`.
// A CR at the end of one piece and an LF at the start of the next make one line end.
template<typename OnLine>
class LineSplitter {
public:
    explicit LineSplitter(OnLine onLine) : m_onLine(std::move(onLine)) {}

    void feed(QByteArrayView piece)
    {
        if (m_atStart && m_head.isEmpty() && piece.size() >= 3) {
            // The usual start: the first piece tells at once whether a mark begins it.
            m_atStart = false;
            split(piece.sliced(piece.startsWith(kBom) ? 3 : 0));
            return;
        }
        if (m_atStart) {
            // The mark can be split over the first pieces; only complete marks count.
            m_head.append(piece);
            if (m_head.size() < 3 && QByteArrayView(kBom).startsWith(m_head))
                return;
            m_atStart = false;
            QByteArray head = std::move(m_head);
            m_head.clear();
            split(QByteArrayView(head).sliced(head.startsWith(kBom) ? 3 : 0));
            return;
        }
        split(piece);
    }

    // Hands over a last line that has no line end.
    void finish()
    {
        if (m_atStart) {
            m_atStart = false;
            QByteArray head = std::move(m_head);
            split(head);
        }
        if (!m_partial.isEmpty())
            m_onLine(QByteArrayView(m_partial));
        m_partial.clear();
    }

private:
    void split(QByteArrayView piece)
    {
        const char *at = piece.data();
        const char *const end = at + piece.size();
        if (m_skipLf && at < end) {
            m_skipLf = false;
            if (*at == '\n')
                ++at;
        }
        // The next CR and the next LF, each looked for again only once it is passed: a
        // file with one kind of line end searches for the other once a piece.
        const char *cr = find(at, end, '\r');
        const char *lf = find(at, end, '\n');
        for (;;) {
            const char *lineEnd = std::min(cr, lf);
            if (lineEnd == end)
                break;
            const QByteArrayView line(at, lineEnd);
            if (m_partial.isEmpty()) {
                m_onLine(line);
            } else {
                m_partial.append(line);
                m_onLine(QByteArrayView(m_partial));
                m_partial.clear();
            }
            at = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (at == end)
                    m_skipLf = true;
                else if (*at == '\n')
                    ++at;
            }
            if (cr < at)
                cr = find(at, end, '\r');
            if (lf < at)
                lf = find(at, end, '\n');
        }
        if (at < end)
            m_partial.append(at, end - at);
    }

    OnLine m_onLine;
    QByteArray m_head;
    QByteArray m_partial;
    bool m_atStart = true;
    bool m_skipLf = false;
};

// Turns lines into text for a sink, as UTF-8 or as Windows-1252. As UTF-8 the first
// invalid line ends the work and tells the caller to start again as Windows-1252: line
// ends are ASCII in both encodings, so a file is valid UTF-8 exactly when each of its
// lines is.
class LineDecoder {
public:
    LineDecoder(PlainListReader::LineSink &sink, bool utf8) : m_sink(sink), m_utf8(utf8) {}

    void add(QByteArrayView line)
    {
        if (!m_utf8) {
            m_sink.add(kv::TextCodec::decodeWindows1252(line));
            return;
        }
        if (m_invalid)
            return;
        QString text = m_decoder.decode(line);
        if (m_decoder.hasError()) {
            m_invalid = true;
            return;
        }
        m_sink.add(std::move(text));
    }

    bool invalid() const { return m_invalid; }

private:
    PlainListReader::LineSink &m_sink;
    bool m_utf8;
    bool m_invalid = false;
    // Stateless: a sequence cut off at a line's end counts as an error.
    // ConvertInitialBom: a mark inside the file is a character, not dropped.
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
};

// Where the bytes come from: the whole of a file, read from its start in pieces
// through one buffer, or bytes already in memory.
class FileBytes {
public:
    explicit FileBytes(QFile &file) : m_file(file), m_piece(kPieceSize, Qt::Uninitialized) {}

    // Hands the file to `splitter` piece by piece and finishes it; stops early, without
    // finishing, once stop() is true after a piece. False when the file cannot be read.
    template<typename Splitter, typename Stop>
    bool split(Splitter &splitter, Stop stop)
    {
        if (!m_file.seek(0))
            return false;
        for (;;) {
            const qint64 got = m_file.read(m_piece.data(), m_piece.size());
            if (got < 0)
                return false;
            if (got == 0)
                break;
            splitter.feed(QByteArrayView(m_piece.constData(), got));
            if (stop())
                return true;
        }
        splitter.finish();
        return true;
    }

private:
    QFile &m_file;
    QByteArray m_piece;
};

class MemoryBytes {
public:
    explicit MemoryBytes(QByteArrayView bytes) : m_bytes(bytes) {}

    template<typename Splitter, typename Stop>
    bool split(Splitter &splitter, Stop)
    {
        splitter.feed(m_bytes);
        splitter.finish();
        return true;
    }

private:
    QByteArrayView m_bytes;
};

// Counts the lines first, so that the sink can make room for all of them at once,
// then decodes them as UTF-8 and, when that fails, again as Windows-1252.
template<typename Bytes>
bool readLines(Bytes &bytes, PlainListReader::LineSink &sink)
{
    qsizetype lines = 0;
    LineSplitter counter([&lines](QByteArrayView) { ++lines; });
    if (!bytes.split(counter, [] { return false; }))
        return false;

    for (const bool utf8 : {true, false}) {
        sink.start(lines);
        LineDecoder decoder(sink, utf8);
        LineSplitter splitter([&decoder](QByteArrayView line) { decoder.add(line); });
        if (!bytes.split(splitter, [&decoder] { return decoder.invalid(); }))
            return false;
        if (!decoder.invalid())
            break;
    }
    return true;
}

class ListSink final : public PlainListReader::LineSink {
public:
    void start(qsizetype lines) override
    {
        m_lines.clear();
        m_lines.reserve(lines);
    }
    void add(QString &&line) override { m_lines.append(std::move(line)); }
    QStringList take() { return std::move(m_lines); }

private:
    QStringList m_lines;
};

} // namespace

bool PlainListReader::read(const QString &path, LineSink &sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FileBytes bytes(file);
    return readLines(bytes, sink);
}

std::optional<QStringList> PlainListReader::read(const QString &path)
{
    ListSink sink;
    if (!read(path, sink))
        return std::nullopt;
    return sink.take();
}

void PlainListReader::parse(QByteArrayView bytes, LineSink &sink)
{
    MemoryBytes memory(bytes);
    readLines(memory, sink);
}

QStringList PlainListReader::parse(QByteArrayView bytes)
{
    ListSink sink;
    parse(bytes, sink);
    return sink.take();
}

} // namespace kiro
