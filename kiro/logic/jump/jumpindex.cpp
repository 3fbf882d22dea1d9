#include "logic/jump/jumpindex.h"

#include "logic/playlist/chunkwork.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

namespace kiro {

namespace {

// Between the parts of an entry: no typed word can hold it, so no match spans parts.
constexpr char kPartBreak = '\x01';

// How many threads fold n entries: folding costs more an entry than the list's own
// chunked work, so threads pay from fewer entries on.
size_t threadsFor(size_t n)
{
    return ChunkWork::threadsFor(n, 20000);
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
{
    reset(count);
    std::vector<int> rows(size_t(std::max(count, 0)));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    indexNow(rows, entryText);
}

std::uint32_t JumpIndex::newPiece()
{
    std::uint32_t p;
    if (!m_freePieces.empty()) {
        p = m_freePieces.back();
        m_freePieces.pop_back();
    } else {
        p = std::uint32_t(m_pieces.size());
        m_pieces.emplace_back();
    }
    m_pieces[p] = std::make_unique<Piece>();
    m_pieces[p]->serial = ++m_serial;
    return p;
}

void JumpIndex::release(Span span)
{
    if (span.piece == kNoPiece) {
        --m_waiting;
        return;
    }
    Piece &piece = *m_pieces[span.piece];
    --piece.live;
    if (!piece.installed)
        --m_reserved;
    if (piece.live == 0 && span.piece != m_open) {
        m_pieces[span.piece].reset();
        m_freePieces.push_back(span.piece);
    }
}

bool JumpIndex::wasteful(const Piece &piece)
{
    return piece.installed && size_t(piece.live) * 2 < piece.ends.size();
}

bool JumpIndex::wasteful() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](const std::unique_ptr<Piece> &piece) { return piece && wasteful(*piece); });
}

std::string_view JumpIndex::folded(int row) const
{
    const Span span = m_spans[size_t(row)];
    if (span.piece == kNoPiece || !m_pieces[span.piece]->installed)
        return {};
    return text(row);
}

size_t JumpIndex::textBytes() const
{
    size_t bytes = 0;
    for (const auto &piece : m_pieces)
        bytes += piece ? piece->text.size() : 0;
    return bytes;
}

void JumpIndex::insertRows(int at, int n)
{
    if (n <= 0)
        return;
    const size_t where = size_t(at);
    // Room to spare, taken when the rows are many anyway: a file added one at a time
    // must not be the one that moves a million rows to a larger array.
    const size_t need = m_spans.size() + size_t(n);
    if (need > m_spans.capacity()) {
        const size_t room = need + need / 4;
        m_spans.reserve(room);
        m_masks.reserve(room);
        if (!m_stamps.empty())
            m_stamps.reserve(room);
    }
    m_spans.insert(m_spans.begin() + qsizetype(where), size_t(n), Span{});
    m_masks.insert(m_masks.begin() + qsizetype(where), size_t(n), 0);
    if (!m_stamps.empty())
        m_stamps.insert(m_stamps.begin() + qsizetype(where), size_t(n), 0);
    m_waiting += n;
    m_waitingFrom = std::min(m_waitingFrom, at);
}

void JumpIndex::removeRows(int first, int n)
{
    if (n <= 0)
        return;
    const auto begin = qsizetype(first);
    for (qsizetype row = begin; row < begin + n; ++row)
        release(m_spans[size_t(row)]);
    m_spans.erase(m_spans.begin() + begin, m_spans.begin() + begin + n);
    m_masks.erase(m_masks.begin() + begin, m_masks.begin() + begin + n);
    if (!m_stamps.empty())
        m_stamps.erase(m_stamps.begin() + begin, m_stamps.begin() + begin + n);
    m_waitingFrom = std::min(m_waitingFrom, first);
}

void JumpIndex::permute(const std::vector<int> &order)
{
    if (order.size() != m_spans.size())
        return;
    // Gathered into fresh arrays: an in-place cycle walk would touch the rows at random
    // three times over.
    const size_t n = order.size();
    decltype(m_spans) spans(n);
    decltype(m_masks) masks(n);
    decltype(m_stamps) stamps(m_stamps.empty() ? 0 : n);
    for (size_t i = 0; i < n; ++i) {
        const size_t from = size_t(order[i]);
        spans[i] = m_spans[from];
        masks[i] = m_masks[from];
        if (!stamps.empty())
            stamps[i] = m_stamps[from];
    }
    m_spans.swap(spans);
    m_masks.swap(masks);
    m_stamps.swap(stamps);
    m_waitingFrom = 0;
}

void JumpIndex::unindex(int first, int n)
{
    for (int row = first; row < first + n; ++row) {
        release(m_spans[size_t(row)]);
        m_spans[size_t(row)] = Span{};
        m_masks[size_t(row)] = 0;
        setStamp(size_t(row), 0);
    }
    m_waiting += std::max(n, 0);
    m_waitingFrom = std::min(m_waitingFrom, first);
}

void JumpIndex::reset(int count)
{
    const size_t n = size_t(std::max(count, 0));
    m_pieces.clear();
    m_freePieces.clear();
    m_open = kNoPiece;
    m_spans.assign(n, Span{});
    m_masks.assign(n, 0);
    m_stamps.clear();
    m_stamps.shrink_to_fit();
    m_waiting = int(n);
    m_reserved = 0;
    m_waitingFrom = 0;
}

int JumpIndex::nextWaiting(int from) const
{
    if (m_waiting == 0)
        return -1;
    const bool fromStart = from <= m_waitingFrom;
    for (size_t row = size_t(std::max(from, m_waitingFrom)); row < m_spans.size(); ++row) {
        if (m_spans[row].piece == kNoPiece) {
            if (fromStart)
                const_cast<JumpIndex *>(this)->m_waitingFrom = int(row);
            return int(row);
        }
    }
    return -1;
}

void JumpIndex::setStamp(size_t row, std::uint64_t stamp)
{
    if (m_stamps.empty() && stamp != 0) {
        m_stamps.reserve(m_spans.capacity());
        m_stamps.assign(m_spans.size(), 0);
    }
    if (!m_stamps.empty())
        m_stamps[row] = stamp;
}

void JumpIndex::foldInto(std::uint32_t p, const std::vector<int> &rows, size_t begin, size_t end,
                         const EntryPieces &entryText, std::vector<std::pair<int, std::uint64_t>> &late)
{
    Piece &piece = *m_pieces[p];
    Text &out = piece.text;
    if (out.capacity() - out.size() < (end - begin) * 64)
        out.reserve(out.size() + (end - begin) * 64);
    EntryText text(out);
    for (size_t i = begin; i < end; ++i) {
        const size_t row = size_t(rows[i]);
        const size_t start = out.size();
        text.m_stamp = 0;
        entryText(int(row), text);
        m_masks[row] = byteSet(std::string_view(out).substr(start));
        m_spans[row] = Span{p, std::uint32_t(piece.ends.size())};
        if (!m_stamps.empty())
            m_stamps[row] = text.m_stamp;
        else if (text.m_stamp != 0)
            late.emplace_back(int(row), text.m_stamp);
        piece.ends.push_back(std::uint32_t(out.size()));
        ++piece.live;
    }
}

void JumpIndex::indexNow(const std::vector<int> &rows, const EntryPieces &entryText)
{
    if (rows.empty())
        return;
    for (const int row : rows) {
        release(m_spans[size_t(row)]);
        m_spans[size_t(row)] = Span{};
    }

    // A few rows join the open piece: one piece per added file would leave thousands of
    // small ones.
    constexpr size_t kSmall = 4096;
    constexpr size_t kOpenRoom = 65536;
    if (rows.size() <= kSmall) {
        if (m_open == kNoPiece || m_pieces[m_open]->ends.size() + rows.size() > kOpenRoom) {
            const std::uint32_t old = m_open;
            m_open = newPiece();
            m_pieces[m_open]->installed = true;
            if (old != kNoPiece && m_pieces[old]->live == 0) {
                m_pieces[old].reset();
                m_freePieces.push_back(old);
            }
        }
        std::vector<std::pair<int, std::uint64_t>> late;
        foldInto(m_open, rows, 0, rows.size(), entryText, late);
        for (const auto &[row, stamp] : late)
            setStamp(size_t(row), stamp);
        return;
    }
    // Each chunk of rows gets a piece of its own, so that the threads share nothing.
    const size_t threads = threadsFor(rows.size());
    const size_t chunkSize = ChunkWork::chunkSizeFor(rows.size(), threads);
    const size_t chunks = (rows.size() + chunkSize - 1) / chunkSize;
    std::vector<std::uint32_t> pieces(chunks);
    std::vector<std::vector<std::pair<int, std::uint64_t>>> late(chunks);
    for (std::uint32_t &p : pieces) {
        p = newPiece();
        m_pieces[p]->installed = true;
    }
    ChunkWork::run(rows.size(), chunkSize, threads, [&](size_t chunk, size_t begin, size_t end) {
        foldInto(pieces[chunk], rows, begin, end, entryText, late[chunk]);
    });
    for (const auto &chunk : late) {
        for (const auto &[row, stamp] : chunk)
            setStamp(size_t(row), stamp);
    }
}

JumpIndex::Ticket JumpIndex::reserve(const std::vector<int> &rows, const std::vector<std::uint64_t> &stamps)
{
    const std::uint32_t p = newPiece();
    Piece &piece = *m_pieces[p];
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t row = size_t(rows[i]);
        m_spans[row] = Span{p, std::uint32_t(i)};
        m_masks[row] = 0;
        setStamp(row, stamps.empty() ? 0 : stamps[i]);
    }
    piece.live = std::uint32_t(rows.size());
    piece.firstRow = rows.empty() ? 0 : std::uint32_t(rows.front());
    m_waiting -= int(rows.size());
    m_reserved += int(rows.size());
    return Ticket{p, piece.serial};
}

JumpIndex::Batch JumpIndex::fold(int count, const EntryPieces &entryText, size_t bytes)
{
    Batch batch;
    const size_t n = size_t(std::max(count, 0));
    batch.ends.reserve(n);
    batch.masks.reserve(n);
    batch.text.reserve(bytes);
    EntryText text(batch.text);
    for (size_t i = 0; i < n; ++i) {
        const size_t start = batch.text.size();
        entryText(int(i), text);
        batch.masks.push_back(byteSet(std::string_view(batch.text).substr(start)));
        batch.ends.push_back(std::uint32_t(batch.text.size()));
    }
    return batch;
}

bool JumpIndex::install(const Ticket &ticket, Batch &&batch)
{
    if (ticket.piece >= m_pieces.size() || !m_pieces[ticket.piece])
        return false;
    Piece &piece = *m_pieces[ticket.piece];
    if (piece.serial != ticket.serial || piece.installed)
        return false;
    piece.text = std::move(batch.text);
    piece.ends = std::move(batch.ends);
    piece.installed = true;
    m_reserved -= int(piece.live);
    // The rows are looked for from where they were: edits since may have moved them
    // either way, so the search goes on round to the start.
    size_t left = piece.live;
    const size_t n = m_spans.size();
    const size_t start = std::min<size_t>(piece.firstRow, n);
    for (size_t i = 0; left > 0 && i < n; ++i) {
        const size_t row = start + i < n ? start + i : start + i - n;
        if (m_spans[row].piece == ticket.piece) {
            m_masks[row] = batch.masks[m_spans[row].at];
            --left;
        }
    }
    return piece.live > 0;
}

int JumpIndex::compact()
{
    std::vector<bool> wasted(m_pieces.size(), false);
    bool any = false;
    for (size_t p = 0; p < m_pieces.size(); ++p) {
        if (m_pieces[p] && wasteful(*m_pieces[p])) {
            wasted[p] = true;
            any = true;
        }
    }
    if (!any)
        return 0;
    // A wasteful open piece takes no more: its rows go elsewhere and it goes away.
    if (m_open != kNoPiece && wasted[m_open]) {
        const std::uint32_t open = std::exchange(m_open, kNoPiece);
        if (m_pieces[open]->live == 0) {
            m_pieces[open].reset();
            m_freePieces.push_back(open);
        }
    }
    int marked = 0;
    for (size_t row = 0; row < m_spans.size(); ++row) {
        const std::uint32_t p = m_spans[row].piece;
        if (p != kNoPiece && wasted[p]) {
            unindex(int(row), 1);
            ++marked;
        }
    }
    return marked;
}

std::string_view JumpIndex::text(int row) const
{
    const Span span = m_spans[size_t(row)];
    const Piece &piece = *m_pieces[span.piece];
    const size_t begin = span.at == 0 ? 0 : piece.ends[span.at - 1];
    return std::string_view(piece.text).substr(begin, piece.ends[span.at] - begin);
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

bool JumpIndex::matches(int row, const std::vector<QByteArray> &words) const
{
    if (words.empty())
        return true;
    if (m_spans[size_t(row)].piece == kNoPiece || m_masks[size_t(row)] == 0)
        return false;
    std::vector<std::string_view> lookFor;
    for (const QByteArray &word : words)
        lookFor.emplace_back(word.constData(), size_t(word.size()));
    return holdsAll(row, lookFor);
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

    const size_t n = candidates ? candidates->size() : m_spans.size();
    // Byte sets alone are one quick pass; more threads would only cost their start.
    const size_t threads = lookFor.empty() ? 1 : threadsFor(n);
    const size_t chunkSize = ChunkWork::chunkSizeFor(n, threads);
    // Each chunk's matches go to the front of its own stretch of `rows`, then move
    // together: no buffer of a thread's own, whose fresh memory would cost more than
    // the search.
    rows.resize(n);
    std::vector<size_t> kept(std::max<size_t>(1, (n + chunkSize - 1) / chunkSize), 0);
    ChunkWork::run(n, chunkSize, threads, [&](size_t chunk, size_t begin, size_t end) {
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
