#include "logic/searchfile/plainlistreader.h"

#include "logic/playlist/chunkwork.h"

#include "common/lineends.h"
#include "common/readlimits.h"
#include "common/regularfile.h"
#include "kv/textcodec.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiro {

namespace {

using Outcome = PlainListReader::Outcome;
using tonvella::kPathMax;

constexpr qsizetype kPieceSize = 1 << 20;

// The UTF-8 verdict on a text handed over in fragments of any size, without holding it:
// each fragment is checked up to its last whole sequence, the rest carried over.
class Utf8Verdict {
public:
    // False once the text so far cannot be UTF-8; `last` ends the text.
    bool feed(QByteArrayView fragment, bool last)
    {
        QByteArray joined;
        if (!m_carry.isEmpty()) {
            joined = m_carry;
            joined.append(fragment);
            fragment = joined;
        }
        const qsizetype whole = last ? fragment.size() : wholeSequences(fragment);
        const bool valid = kv::TextCodec::isValidUtf8(fragment.first(whole));
        m_carry = last ? QByteArray() : fragment.sliced(whole).toByteArray();
        return valid;
    }

private:
    // Where a sequence that the fragment's end cuts off starts, or its size.
    static qsizetype wholeSequences(QByteArrayView bytes)
    {
        for (qsizetype at = bytes.size() - 1; at >= 0 && at >= bytes.size() - 4; --at) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if ((byte & 0xC0) == 0x80)
                continue;
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return at + length > bytes.size() ? at : bytes.size();
        }
        return bytes.size();
    }

    QByteArray m_carry;
};

// Cuts a stream of bytes, handed over in pieces of any size, into lines for `lines`:
// lines.line(bytes) for a line shorter than kPathMax bytes, and lines.skipped(fragment,
// last) for the bytes of a longer one, in fragments as they come, the last with `last`.
// A UTF-8 byte-order mark at the start is dropped.
template<typename Lines>
class LineSplitter {
public:
    explicit LineSplitter(Lines &lines) : m_lines(lines) {}

    void feed(QByteArrayView piece)
    {
        if (m_atStart) {
            // The mark can be split over the first pieces; only complete marks count.
            m_head.append(piece);
            const qsizetype mark = tonvella::LineEnds::markLength(m_head, false);
            if (mark < 0)
                return;
            startAfterMark(mark);
            return;
        }
        split(piece);
    }

    // Hands over a last line that has no line end.
    void finish()
    {
        if (m_atStart)
            startAfterMark(tonvella::LineEnds::markLength(m_head, true));
        if (m_skipping)
            m_lines.skipped(QByteArrayView(), true);
        else if (!m_partial.isEmpty())
            m_lines.line(QByteArrayView(m_partial));
        m_partial.clear();
        m_skipping = false;
    }

private:
    void startAfterMark(qsizetype mark)
    {
        m_atStart = false;
        const QByteArray head = std::move(m_head);
        m_head.clear();
        split(QByteArrayView(head).sliced(mark));
    }

    void split(QByteArrayView piece)
    {
        const char *data = piece.data();
        const qsizetype rest = m_ends.scan(data, 0, piece.size(), [this, data](qsizetype start, qsizetype end) {
            ended(QByteArrayView(data + start, end - start));
        });
        if (rest < piece.size())
            carry(piece.sliced(rest));
    }

    // The end of a line, whose start may have come in earlier pieces.
    void ended(QByteArrayView tail)
    {
        if (!m_skipping && m_partial.size() + tail.size() < kPathMax) {
            if (m_partial.isEmpty()) {
                m_lines.line(tail);
                return;
            }
            m_partial.append(tail);
            m_lines.line(QByteArrayView(m_partial));
            m_partial.clear();
            return;
        }
        skip(tail, true);
    }

    // The start of a line whose end is still to come.
    void carry(QByteArrayView rest)
    {
        if (!m_skipping && m_partial.size() + rest.size() < kPathMax) {
            m_partial.append(rest);
            return;
        }
        skip(rest, false);
    }

    void skip(QByteArrayView fragment, bool last)
    {
        if (!m_partial.isEmpty()) {
            m_lines.skipped(QByteArrayView(m_partial), false);
            m_partial.clear();
        }
        m_lines.skipped(fragment, last);
        m_skipping = !last;
    }

    Lines &m_lines;
    tonvella::LineEnds m_ends{true};
    QByteArray m_head;
    QByteArray m_partial;
    bool m_atStart = true;
    bool m_skipping = false;
};

// Counts the entries to come.
struct LineCounter {
    void line(QByteArrayView) { ++lines; }
    void skipped(QByteArrayView, bool) {}
    qint64 lines = 0;
};

// The bytes a path takes once handed to the file system, as UTF-8.
qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    return size;
}

// True when every byte of `bytes` is ASCII, looked at eight at a time.
bool isAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    std::uint64_t seen = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        seen |= word;
    }
    for (; n > 0; ++p, --n)
        seen |= static_cast<unsigned char>(*p);
    return (seen & 0x8080808080808080ULL) == 0;
}

// Turns lines into text for a sink, as UTF-8 or as Windows-1252. As UTF-8 the first
// invalid line ends the work and tells the caller to start again as Windows-1252: line
// ends are ASCII in both encodings, so a file is valid UTF-8 exactly when each of its
// lines is, skipped lines included.
// A sink of the reader's own may take ASCII lines as bytes (addAscii), widening them
// where it keeps them.
template<typename Sink>
class LineDecoder {
public:
    LineDecoder(Sink &sink, bool utf8) : m_sink(sink), m_utf8(utf8) {}

    void line(QByteArrayView line)
    {
        if (!m_utf8) {
            QString text = kv::TextCodec::decodeWindows1252(line);
            // Each byte from 0x80 takes two or three bytes in UTF-8.
            if (line.size() * 3 < kPathMax || utf8Size(text) < kPathMax)
                m_sink.add(std::move(text));
            return;
        }
        if (m_invalid)
            return;
        if (isAscii(line)) {
            if constexpr (requires { m_sink.addAscii(line); }) {
                m_sink.addAscii(line);
                return;
            }
            // Valid UTF-8 whatever follows, one character a byte: widened into a buffer
            // that every such line reuses.
            m_ascii.resize(0);
            m_ascii.append(QLatin1StringView(line));
            m_sink.addText(m_ascii);
            return;
        }
        QString text = m_decoder.decode(line);
        if (m_decoder.hasError()) {
            m_invalid = true;
            return;
        }
        m_sink.add(std::move(text));
    }

    void skipped(QByteArrayView fragment, bool last)
    {
        if (m_utf8 && !m_invalid && !m_skippedText.feed(fragment, last))
            m_invalid = true;
    }

    bool invalid() const { return m_invalid; }

private:
    Sink &m_sink;
    bool m_utf8;
    bool m_invalid = false;
    // Stateless: a sequence cut off at a line's end counts as an error.
    // ConvertInitialBom: a mark inside the file is a character, not dropped.
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    Utf8Verdict m_skippedText;
    QString m_ascii;
};

// Reads exactly `size` bytes at `offset`; false on an error or a file now shorter.
bool readAt(int fd, char *into, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, std::size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= got;
        offset += got;
    }
    return true;
}

// True when one of the eight bytes of `word` is `byte`.
bool hasByte(std::uint64_t word, char byte)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

// The entries of bytes [begin, end) of a file of `size` bytes that starts with a mark of
// `mark` bytes, as LineSplitter<LineCounter> counts them over the whole file: the lines
// whose line end lies in the range. Where the first of them starts is looked for in the
// bytes before the range, as far back as a counted line can reach. No value on a read
// error.
std::optional<qint64> countRange(int fd, qint64 begin, qint64 end, qint64 size, qint64 mark)
{
    qint64 start = mark; // of the line being read
    bool afterCr = false;
    if (begin > 0) {
        const qint64 from = std::max<qint64>(0, begin - kPathMax - 1);
        QByteArray before(begin - from, Qt::Uninitialized);
        if (!readAt(fd, before.data(), before.size(), from))
            return std::nullopt;
        start = from == 0 ? mark : from - 1; // no line end in sight: too long to count
        for (qsizetype at = before.size() - 1; at >= 0; --at) {
            if (before[at] == '\r' || before[at] == '\n') {
                start = from + at + 1;
                break;
            }
        }
        afterCr = before.back() == '\r';
    }
    qint64 lines = 0;
    // Small pieces: each thread's memory would stay with the process after it ends.
    constexpr qint64 kCountPiece = 1 << 16;
    QByteArray piece(qsizetype(std::min<qint64>(kCountPiece, end - begin)), Qt::Uninitialized);
    for (qint64 offset = begin; offset < end;) {
        const qint64 length = std::min<qint64>(piece.size(), end - offset);
        if (!readAt(fd, piece.data(), length, offset))
            return std::nullopt;
        const char *const bytes = piece.constData();
        for (qint64 at = 0; at < length;) {
            // Eight bytes at a time past those without a line end, which are most.
            if (at + 8 <= length) {
                std::uint64_t word;
                std::memcpy(&word, bytes + at, 8);
                if (!hasByte(word, '\r') && !hasByte(word, '\n')) {
                    afterCr = false;
                    at += 8;
                    continue;
                }
            }
            for (const qint64 stop = std::min(at + 8, length); at < stop; ++at) {
                const char c = bytes[at];
                if (c != '\r' && c != '\n') {
                    afterCr = false;
                    continue;
                }
                const qint64 position = offset + at;
                if (c == '\n' && afterCr) {
                    // The LF of a CR LF: the line ended at the CR.
                    afterCr = false;
                    start = position + 1;
                    continue;
                }
                if (position - start < kPathMax)
                    ++lines;
                start = position + 1;
                afterCr = c == '\r';
            }
        }
        offset += length;
    }
    // A last line without a line end.
    if (end == size && start < size && size - start < kPathMax)
        ++lines;
    return lines;
}

// What LineSplitter<LineCounter> counts over a regular file of `size` bytes, counted on
// several threads, each over a range of the file of its own. No value when the file
// cannot be read as `size` bytes (changed meanwhile, or an error): the plain count then
// says what the file holds.
std::optional<qint64> countAside(int fd, qint64 size)
{
    char head[3];
    if (size < 3 || !readAt(fd, head, 3, 0))
        return std::nullopt;
    const qint64 mark = tonvella::LineEnds::markLength(QByteArrayView(head, 3), true);
    const size_t threads = ChunkWork::threadsFor(ChunkWork::kParallelMinimum);
    // A few ranges for each thread, so that the quick ones take over from one that starts late.
    const auto ranges = size_t(std::clamp<qint64>(size / kPieceSize, 1, qint64(threads * 4)));
    const qint64 step = size / qint64(ranges);
    std::vector<std::optional<qint64>> counts(ranges);
    ChunkWork::run(ranges, 1, threads, [&](size_t r, size_t, size_t) {
        const qint64 begin = qint64(r) * step;
        const qint64 end = r + 1 == ranges ? size : begin + step;
        counts[r] = countRange(fd, begin, end, size, mark);
    });
    qint64 lines = 0;
    for (const std::optional<qint64> &count : counts) {
        if (!count)
            return std::nullopt;
        lines += *count;
    }
    // A file that grew since is counted the plain way, to its new end.
    char more;
    if (::pread(fd, &more, 1, off_t(size)) != 0)
        return std::nullopt;
    return lines;
}

// Where the bytes come from: the whole of a regular file, read from its start in
// pieces through one buffer, or bytes already in memory.
class FileBytes {
public:
    explicit FileBytes(int fd, qint64 size = 0) : m_fd(fd), m_size(size), m_piece(kPieceSize, Qt::Uninitialized) {}

    // The entries of the file (of the size it had when opened) counted on several
    // threads, or no value (see countAside).
    std::optional<qint64> countOnThreads() const { return countAside(m_fd, m_size); }

    // Hands the file to `splitter` piece by piece and finishes it; stops early, without
    // finishing, once stop() is true after a piece. NotFound when the file cannot be
    // read, TooLarge once it passes the bound.
    template<typename Splitter, typename Stop>
    Outcome split(Splitter &splitter, Stop stop)
    {
        if (::lseek(m_fd, 0, SEEK_SET) != 0)
            return Outcome::NotFound;
        qint64 total = 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, m_piece.data(), std::size_t(m_piece.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return Outcome::NotFound;
            if (got == 0)
                break;
            total += got;
            if (total > tonvella::kMaxTextFileBytes)
                return Outcome::TooLarge;
            splitter.feed(QByteArrayView(m_piece.constData(), got));
            if (stop())
                return Outcome::Read;
        }
        splitter.finish();
        return Outcome::Read;
    }

private:
    int m_fd;
    qint64 m_size;
    QByteArray m_piece;
};

class MemoryBytes {
public:
    explicit MemoryBytes(QByteArrayView bytes) : m_bytes(bytes) {}

    template<typename Splitter, typename Stop>
    Outcome split(Splitter &splitter, Stop)
    {
        splitter.feed(m_bytes);
        splitter.finish();
        return Outcome::Read;
    }

private:
    QByteArrayView m_bytes;
};

// Files from this size on are decoded on a thread of their own while the sink takes
// the lines: reading, cutting and decoding then overlap with what the sink does.
constexpr qint64 kDecodeAsideFrom = qint64(4) << 20;

// Decoded lines on their way from the decoding thread to the sink: the characters of
// many lines one after another, and where each ends.
struct Batch {
    QString text;
    std::vector<qsizetype> ends;
};

// Batches passed between the two threads, a few at a time; emptied batches go back to
// be filled again, so that their room is reused rather than taken afresh.
class BatchQueue {
public:
    // Waits for room; false once the taker gave up.
    bool put(Batch &&batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_full.size() < kDepth || m_cancelled; });
        if (m_cancelled)
            return false;
        m_full.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }
    // An emptied batch to fill, or a new one while there are few: fresh memory costs
    // more than waiting for a batch to come back.
    Batch blank()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_empty.empty() || m_made < kDepth + 2 || m_cancelled; });
        if (m_empty.empty()) {
            ++m_made;
            return {};
        }
        Batch batch = std::move(m_empty.back());
        m_empty.pop_back();
        return batch;
    }
    // The next batch; false once the filler closed and every batch was taken.
    bool take(Batch &batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_closed; });
        if (m_full.empty())
            return false;
        batch = std::move(m_full.front());
        m_full.pop_front();
        m_changed.notify_all();
        return true;
    }
    void giveBack(Batch &&batch)
    {
        batch.text.resize(0);
        batch.ends.clear();
        const std::lock_guard lock(m_mutex);
        m_empty.push_back(std::move(batch));
        m_changed.notify_all();
    }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    void cancel()
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }
    bool cancelled()
    {
        const std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

private:
    static constexpr size_t kDepth = 4;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_full;
    std::vector<Batch> m_empty;
    size_t m_made = 0;
    bool m_closed = false;
    bool m_cancelled = false;
};

// The decoding thread's sink: gathers the lines into batches for the queue.
class BatchingSink final : public PlainListReader::LineSink {
public:
    explicit BatchingSink(BatchQueue &queue) : m_queue(queue), m_batch(queue.blank()) {}

    void start(qsizetype) override {}
    void add(QString &&line) override { addText(line); }
    void addText(QStringView line) override
    {
        m_batch.text.append(line);
        ended();
    }
    void addAscii(QByteArrayView line)
    {
        m_batch.text.append(QLatin1StringView(line));
        ended();
    }
    void flush()
    {
        if (m_batch.ends.empty())
            return;
        m_queue.put(std::move(m_batch));
        m_batch = m_queue.blank();
    }

private:
    void ended()
    {
        m_batch.ends.push_back(m_batch.text.size());
        if (m_batch.text.size() >= kBatchCharacters)
            flush();
    }

    static constexpr qsizetype kBatchCharacters = 1 << 17;
    BatchQueue &m_queue;
    Batch m_batch;
};

// One decoding pass as `utf8` or not, the file read and decoded on a thread of its own
// while this one hands the lines to `sink`. `invalid` tells whether the text stopped
// being UTF-8. Nothing, with no line given to `sink`, when the system has no thread to
// give: the caller decodes on its own thread then.
std::optional<Outcome> decodeAside(FileBytes &bytes, PlainListReader::LineSink &sink, bool utf8, bool &invalid)
{
    BatchQueue queue;
    Outcome outcome = Outcome::Read;
    bool decodedInvalid = false;
    std::exception_ptr failure;
    std::thread decoding;
    try {
        decoding = std::thread([&] {
            try {
                BatchingSink batches(queue);
                LineDecoder decoder(batches, utf8);
                LineSplitter splitter(decoder);
                outcome = bytes.split(splitter, [&] { return decoder.invalid() || queue.cancelled(); });
                decodedInvalid = decoder.invalid();
                batches.flush();
            } catch (...) {
                failure = std::current_exception();
            }
            queue.close();
        });
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    // Whatever the sink throws, the decoding thread is stopped and waited for first.
    struct Stop {
        BatchQueue &queue;
        std::thread &thread;
        ~Stop()
        {
            queue.cancel();
            if (thread.joinable())
                thread.join();
        }
    } stop{queue, decoding};
    Batch batch;
    while (queue.take(batch)) {
        qsizetype from = 0;
        for (const qsizetype end : batch.ends) {
            sink.addText(QStringView(batch.text).sliced(from, end - from));
            from = end;
        }
        queue.giveBack(std::move(batch));
    }
    decoding.join();
    if (failure)
        std::rethrow_exception(failure);
    invalid = decodedInvalid;
    return outcome;
}

// Counts the lines first, so that the sink can make room for all of them at once and a
// list of too many entries is refused before any reaches it, then decodes them as UTF-8
// and, when that fails, again as Windows-1252.
template<typename Bytes>
Outcome readLines(Bytes &bytes, PlainListReader::LineSink &sink, qint64 maxEntries, bool aside = false)
{
    LineCounter counter;
    std::optional<qint64> countedAside;
    if constexpr (std::is_same_v<Bytes, FileBytes>) {
        if (aside)
            countedAside = bytes.countOnThreads();
    }
    if (countedAside) {
        counter.lines = *countedAside;
    } else {
        LineSplitter counting(counter);
        if (const Outcome counted = bytes.split(counting, [] { return false; }); counted != Outcome::Read)
            return counted;
    }
    if (counter.lines > maxEntries)
        return Outcome::TooLarge;

    for (const bool utf8 : {true, false}) {
        sink.start(qsizetype(counter.lines));
        if constexpr (std::is_same_v<Bytes, FileBytes>) {
            bool invalid = false;
            if (const std::optional<Outcome> decoded = aside ? decodeAside(bytes, sink, utf8, invalid) : std::nullopt) {
                if (*decoded != Outcome::Read)
                    return *decoded;
                if (!invalid)
                    break;
                continue;
            }
        }
        LineDecoder<PlainListReader::LineSink> decoder(sink, utf8);
        LineSplitter splitter(decoder);
        if (const Outcome decoded = bytes.split(splitter, [&decoder] { return decoder.invalid(); });
            decoded != Outcome::Read)
            return decoded;
        if (!decoder.invalid())
            break;
    }
    return Outcome::Read;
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

PlainListReader::Outcome PlainListReader::readFile(const QString &path, LineSink &sink)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return Outcome::NotFound;
    struct stat st {};
    const tonvella::OpenFile file(tonvella::openRegularFile(QFile::encodeName(path).constData(), st));
    if (file.get() < 0)
        return Outcome::NotFound;
    if (st.st_size > tonvella::kMaxTextFileBytes)
        return Outcome::TooLarge;
    FileBytes bytes(file.get(), qint64(st.st_size));
    const bool aside = st.st_size >= kDecodeAsideFrom && std::thread::hardware_concurrency() > 1;
    return readLines(bytes, sink, tonvella::kMaxListEntries, aside);
}

bool PlainListReader::read(const QString &path, LineSink &sink)
{
    return readFile(path, sink) == Outcome::Read;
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
    readLines(memory, sink, std::numeric_limits<qint64>::max());
}

QStringList PlainListReader::parse(QByteArrayView bytes)
{
    ListSink sink;
    parse(bytes, sink);
    return sink.take();
}

} // namespace kiro
