#include "logic/jump/jumpindex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

namespace kiro {

namespace {

// Between the parts of an entry: no typed word can hold it, so no match spans parts.
constexpr char kPartBreak = '\x01';

// How many threads share n items: below some tens of thousands one thread is faster
// than starting more.
size_t threadsFor(size_t n)
{
    return n < 20000 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Runs work(chunk, begin, end) over [0, n) in chunks of `chunkSize` items (the last may
// be shorter) on up to `threads` threads, each taking the next chunk left when done with
// one: on a busy machine a thread left waiting holds up one chunk, not a share of all.
template<typename Work>
void forEachChunk(size_t n, size_t chunkSize, size_t threads, const Work &work)
{
    const size_t chunks = std::max<size_t>(1, (n + chunkSize - 1) / chunkSize);
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t c = next++; c < chunks; c = next++)
            work(c, c * chunkSize, std::min(n, (c + 1) * chunkSize));
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < std::min(threads, chunks); ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
}

// The size of the chunks that `threads` threads share n items in: a few each, so that
// the quick ones take over from the slow.
size_t chunkSizeFor(size_t n, size_t threads)
{
    return threads == 1 ? std::max<size_t>(1, n) : std::max<size_t>(1024, n / (threads * 4) + 1);
}

// Folds one character that is not ASCII: the canonical decomposition's letters carry the
// base ("é" -> "e"), marks are dropped, the rest is case folded.
void appendFoldedWide(JumpIndex::Text &out, QStringView character)
{
    const QChar c = character.front();
    if (character.size() == 1 && c.isMark())
        return;
    QString base = character.size() == 1 && c.decompositionTag() == QChar::Canonical
        ? c.decomposition()
        : character.toString();
    base.removeIf([](QChar b) { return b.isMark(); });
    const QByteArray folded = base.toCaseFolded().toUtf8();
    out.append(folded.constData(), size_t(folded.size()));
}

// Appends `text` folded to `out`. ASCII, nearly every path, takes the short way, a run
// at a time.
void appendFolded(JumpIndex::Text &out, QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype ascii = i;
        while (ascii < n && data[ascii] < 0x80)
            ++ascii;
        if (ascii > i) {
            const size_t at = out.size();
            out.resize(at + size_t(ascii - i));
            char *to = out.data() + at;
            for (; i < ascii; ++i) {
                const char16_t u = data[i];
                *to++ = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
            }
            continue;
        }
        const qsizetype size = QChar::isHighSurrogate(data[i]) && i + 1 < n && QChar::isLowSurrogate(data[i + 1]) ? 2 : 1;
        appendFoldedWide(out, text.sliced(i, size));
        i += size;
    }
}

// Which bit of an entry's byte set stands for byte `c`. Letters and digits, the bytes
// of nearly every typed word, have a bit each; the other bytes share the rest.
constexpr std::array<std::uint64_t, 256> kByteBits = [] {
    std::array<std::uint64_t, 256> bits{};
    for (int c = 0; c < 256; ++c) {
        const int bit = c >= 'a' && c <= 'z' ? c - 'a' : c >= '0' && c <= '9' ? 26 + (c - '0') : 36 + c % 28;
        bits[size_t(c)] = std::uint64_t(1) << bit;
    }
    return bits;
}();

// True when byte `c` has its bit to itself: an entry whose set holds the bit holds `c`.
bool hasOwnBit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::uint64_t byteSet(std::string_view text)
{
    std::uint64_t set = 0;
    for (const char c : text)
        set |= kByteBits[static_cast<unsigned char>(c)];
    return set;
}

} // namespace

QByteArray foldForJump(QStringView text)
{
    JumpIndex::Text out;
    out.reserve(size_t(text.size()));
    appendFolded(out, text);
    return QByteArray(out.data(), qsizetype(out.size()));
}

std::vector<QByteArray> jumpWords(QStringView query)
{
    std::vector<QByteArray> words;
    for (QStringView word : query.split(u' ', Qt::SkipEmptyParts)) {
        for (QStringView w : word.split(u'\t', Qt::SkipEmptyParts)) {
            QByteArray folded = foldForJump(w);
            if (!folded.isEmpty())
                words.push_back(std::move(folded));
        }
    }
    return words;
}

bool jumpNarrows(const std::vector<QByteArray> &before, const std::vector<QByteArray> &now)
{
    return std::all_of(before.begin(), before.end(), [&](const QByteArray &old) {
        return std::any_of(now.begin(), now.end(),
                           [&](const QByteArray &word) { return word.contains(old); });
    });
}

void JumpIndex::EntryText::append(QStringView piece)
{
    appendFolded(m_out, piece);
}

void JumpIndex::EntryText::endPart()
{
    m_out.push_back(kPartBreak);
}

JumpIndex::JumpIndex(int count, const EntryParts &entryParts)
    : JumpIndex(count, EntryPieces([&entryParts](int row, EntryText &text) {
          QStringList parts;
          entryParts(row, parts);
          for (const QString &part : parts) {
              text.append(part);
              text.endPart();
          }
      }))
{
}

JumpIndex::JumpIndex(int count, const EntryPieces &entryText)
    : m_count(size_t(std::max(count, 0)))
{
    // The entries are folded a piece at a time, each piece into a text of its own, where
    // they stay: joining the pieces would cost a copy of all of it. A piece holds a power
    // of two entries, so that an entry's piece is a shift away.
    const size_t threads = threadsFor(m_count);
    while ((size_t(1) << m_pieceShift) < chunkSizeFor(m_count, threads))
        ++m_pieceShift;
    const size_t pieceSize = size_t(1) << m_pieceShift;
    m_pieces.resize(std::max<size_t>(1, (m_count + pieceSize - 1) / pieceSize));
    m_ends.resize(m_count);
    m_masks.resize(m_count);
    forEachChunk(m_count, pieceSize, threads, [&](size_t piece, size_t begin, size_t end) {
        Text &out = m_pieces[piece];
        out.reserve((end - begin) * 64);
        EntryText text(out);
        for (size_t row = begin; row < end; ++row) {
            const size_t start = out.size();
            entryText(int(row), text);
            m_masks[row] = byteSet(std::string_view(out).substr(start));
            m_ends[row] = out.size();
        }
    });
}

std::string_view JumpIndex::text(int row) const
{
    const size_t r = size_t(row);
    const size_t begin = (r & ((size_t(1) << m_pieceShift) - 1)) == 0 ? 0 : m_ends[r - 1];
    return std::string_view(m_pieces[r >> m_pieceShift]).substr(begin, m_ends[r] - begin);
}

std::vector<int> JumpIndex::match(const std::vector<QByteArray> &words,
                                  const std::vector<int> *candidates) const
{
    Rows rows;
    if (candidates) {
        const Rows among(candidates->begin(), candidates->end());
        matchInto(words, &among, rows);
    } else {
        matchInto(words, nullptr, rows);
    }
    return std::vector<int>(rows.begin(), rows.end());
}

void JumpIndex::matchInto(const std::vector<QByteArray> &words, const Rows *candidates, Rows &rows) const
{
    // The byte sets rule out most entries without their text. A word of one letter or
    // digit is decided by them alone; the other words are looked for in the text,
    // longest (likely rarest) first.
    std::uint64_t needed = 0;
    std::vector<std::string_view> lookFor;
    for (const QByteArray &word : words) {
        const std::string_view w(word.constData(), size_t(word.size()));
        needed |= byteSet(w);
        if (w.size() != 1 || !hasOwnBit(w.front()))
            lookFor.push_back(w);
    }
    std::sort(lookFor.begin(), lookFor.end(),
              [](std::string_view a, std::string_view b) { return a.size() > b.size(); });

    const size_t n = candidates ? candidates->size() : m_count;
    // Byte sets alone are one quick pass; more threads would only cost their start.
    const size_t threads = lookFor.empty() ? 1 : threadsFor(n);
    const size_t chunkSize = chunkSizeFor(n, threads);
    // Each chunk's matches go to the front of its own stretch of `rows`, then move
    // together: no buffer of a thread's own, whose fresh memory would cost more than
    // the search.
    rows.resize(n);
    std::vector<size_t> kept(std::max<size_t>(1, (n + chunkSize - 1) / chunkSize), 0);
    forEachChunk(n, chunkSize, threads, [&](size_t chunk, size_t begin, size_t end) {
        int *out = rows.data() + begin;
        size_t k = 0;
        for (size_t i = begin; i < end; ++i) {
            const int row = candidates ? (*candidates)[i] : int(i);
            // Written always and kept or not: no branch to mispredict on half the rows.
            out[k] = row;
            k += (m_masks[size_t(row)] & needed) == needed && (lookFor.empty() || holdsAll(row, lookFor));
        }
        kept[chunk] = k;
    });
    size_t total = kept.front();
    for (size_t c = 1; c < kept.size(); ++c) {
        std::memmove(rows.data() + total, rows.data() + c * chunkSize, kept[c] * sizeof(int));
        total += kept[c];
    }
    rows.resize(total);
}

bool JumpIndex::holdsAll(int row, const std::vector<std::string_view> &words) const
{
    const std::string_view haystack = text(row);
    return std::all_of(words.begin(), words.end(),
                       [&](std::string_view word) { return haystack.find(word) != std::string_view::npos; });
}

} // namespace kiro
