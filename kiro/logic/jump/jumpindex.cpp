#include "logic/jump/jumpindex.h"

#include <algorithm>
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

// Runs work(piece, begin, end) over [0, n) in `threads` pieces, in parallel.
template<typename Work>
void forEachPiece(size_t n, size_t threads, const Work &work)
{
    std::vector<std::thread> pool;
    const size_t piece = (n + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t) {
        const size_t begin = std::min(n, t * piece);
        const size_t end = std::min(n, begin + piece);
        pool.emplace_back([&work, t, begin, end] { work(t, begin, end); });
    }
    work(0, 0, std::min(n, piece));
    for (std::thread &thread : pool)
        thread.join();
}

// Folds one character that is not ASCII: the canonical decomposition's letters carry the
// base ("é" -> "e"), marks are dropped, the rest is case folded.
void appendFoldedWide(std::string &out, QStringView character)
{
    const QChar c = character.front();
    if (character.size() == 1 && c.isMark())
        return;
    QString base = character.size() == 1 && c.decompositionTag() == QChar::Canonical
        ? c.decomposition()
        : character.toString();
    base.removeIf([](QChar b) { return b.isMark(); });
    out += base.toCaseFolded().toStdString();
}

// Appends `text` folded to `out`. ASCII, nearly every path, takes the short way.
void appendFolded(std::string &out, QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = data[i];
        if (u < 0x80) {
            out.push_back(char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(data[i + 1])) {
            appendFoldedWide(out, text.mid(i, 2));
            ++i;
        } else {
            appendFoldedWide(out, text.mid(i, 1));
        }
    }
}

} // namespace

QByteArray foldForJump(QStringView text)
{
    std::string out;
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

JumpIndex::JumpIndex(int count, const EntryText &entryText)
{
    // Each thread folds its own rows into a buffer of its own; the buffers are then
    // joined in row order.
    const size_t n = size_t(std::max(count, 0));
    const size_t threads = threadsFor(n);
    std::vector<std::string> pieces(threads);
    std::vector<std::vector<qsizetype>> ends(threads);
    forEachPiece(n, threads, [&](size_t t, size_t begin, size_t end) {
        std::string &out = pieces[t];
        std::vector<qsizetype> &rowEnds = ends[t];
        rowEnds.reserve(end - begin);
        out.reserve((end - begin) * 64);
        QStringList parts;
        for (size_t row = begin; row < end; ++row) {
            parts.clear();
            entryText(int(row), parts);
            for (const QString &part : parts) {
                appendFolded(out, part);
                out.push_back(kPartBreak);
            }
            rowEnds.push_back(qsizetype(out.size()));
        }
    });
    size_t total = 0;
    for (const std::string &piece : pieces)
        total += piece.size();
    m_text.reserve(total);
    m_starts.reserve(n + 1);
    m_starts.push_back(0);
    for (size_t t = 0; t < threads; ++t) {
        const qsizetype base = qsizetype(m_text.size());
        m_text += pieces[t];
        for (qsizetype end : ends[t])
            m_starts.push_back(base + end);
        pieces[t] = std::string();
    }
}

std::string_view JumpIndex::text(int row) const
{
    const qsizetype begin = m_starts[size_t(row)];
    return std::string_view(m_text).substr(size_t(begin), size_t(m_starts[size_t(row) + 1] - begin));
}

std::vector<int> JumpIndex::match(const std::vector<QByteArray> &words,
                                  const std::vector<int> *candidates) const
{
    const size_t n = candidates ? candidates->size() : size_t(count());
    const size_t threads = threadsFor(n);
    std::vector<std::vector<int>> found(threads);
    if (candidates || words.empty()) {
        forEachPiece(n, threads, [&](size_t t, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const int row = candidates ? (*candidates)[i] : int(i);
                if (holdsAll(row, words, nullptr))
                    found[t].push_back(row);
            }
        });
    } else {
        // Over the whole list the rarest word is looked for in the text itself, from one
        // hit to the next, instead of entry by entry: a letter that most entries hold
        // then costs one pass over memory. No word can span two entries, as every entry
        // ends in a part break.
        const QByteArray &rarest = *std::max_element(
            words.begin(), words.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() < b.size(); });
        const std::string_view needle(rarest.constData(), size_t(rarest.size()));
        const std::string_view all(m_text);
        forEachPiece(n, threads, [&](size_t t, size_t begin, size_t end) {
            size_t row = begin;
            const size_t stop = size_t(m_starts[end]);
            for (size_t at = size_t(m_starts[begin]); row < end;) {
                const size_t hit = all.find(needle, at);
                if (hit == std::string_view::npos || hit >= stop)
                    break;
                while (size_t(m_starts[row + 1]) <= hit)
                    ++row;
                if (holdsAll(int(row), words, &rarest))
                    found[t].push_back(int(row));
                at = size_t(m_starts[++row]);
            }
        });
    }
    std::vector<int> rows;
    size_t total = 0;
    for (const auto &f : found)
        total += f.size();
    rows.reserve(total);
    for (const auto &f : found)
        rows.insert(rows.end(), f.begin(), f.end());
    return rows;
}

bool JumpIndex::holdsAll(int row, const std::vector<QByteArray> &words, const QByteArray *known) const
{
    const std::string_view haystack = text(row);
    return std::all_of(words.begin(), words.end(), [&](const QByteArray &word) {
        return &word == known
            || haystack.find(std::string_view(word.constData(), size_t(word.size()))) != std::string_view::npos;
    });
}

} // namespace kiro
