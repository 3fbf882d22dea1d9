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

void appendFolded(QByteArray &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u));
            continue;
        }
        if (c.isMark())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(QStringView(text.data() + i, 2).toString().toCaseFolded().toUtf8());
            ++i;
            continue;
        }
        // The canonical decomposition's first letter carries the base ("é" -> "e").
        QString base = c.decompositionTag() == QChar::Canonical ? c.decomposition() : QString(c);
        QString kept;
        for (QChar b : base) {
            if (!b.isMark())
                kept.append(b);
        }
        out.append(kept.toCaseFolded().toUtf8());
    }
}

} // namespace

QByteArray foldForJump(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    appendFolded(out, text);
    return out;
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
    std::vector<QByteArray> pieces(threads);
    std::vector<std::vector<qsizetype>> ends(threads);
    forEachPiece(n, threads, [&](size_t t, size_t begin, size_t end) {
        QByteArray &out = pieces[t];
        std::vector<qsizetype> &rowEnds = ends[t];
        rowEnds.reserve(end - begin);
        QStringList parts;
        for (size_t row = begin; row < end; ++row) {
            parts.clear();
            entryText(int(row), parts);
            for (const QString &part : parts) {
                appendFolded(out, part);
                out.append(kPartBreak);
            }
            rowEnds.push_back(out.size());
        }
    });
    qsizetype total = 0;
    for (const QByteArray &piece : pieces)
        total += piece.size();
    m_text.reserve(total);
    m_starts.reserve(n + 1);
    m_starts.push_back(0);
    for (size_t t = 0; t < threads; ++t) {
        const qsizetype base = m_text.size();
        m_text.append(pieces[t]);
        for (qsizetype end : ends[t])
            m_starts.push_back(base + end);
        pieces[t] = QByteArray();
    }
}

std::string_view JumpIndex::text(int row) const
{
    const qsizetype begin = m_starts[size_t(row)];
    return std::string_view(m_text.constData() + begin, size_t(m_starts[size_t(row) + 1] - begin));
}

std::vector<int> JumpIndex::match(const std::vector<QByteArray> &words,
                                  const std::vector<int> *candidates) const
{
    const size_t n = candidates ? candidates->size() : size_t(count());
    const auto rowAt = [&](size_t i) { return candidates ? (*candidates)[i] : int(i); };
    const auto matches = [&](int row) {
        const std::string_view haystack = text(row);
        return std::all_of(words.begin(), words.end(), [&](const QByteArray &word) {
            return haystack.find(std::string_view(word.constData(), size_t(word.size())))
                != std::string_view::npos;
        });
    };
    const size_t threads = threadsFor(n);
    std::vector<std::vector<int>> found(threads);
    forEachPiece(n, threads, [&](size_t t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (matches(rowAt(i)))
                found[t].push_back(rowAt(i));
        }
    });
    std::vector<int> rows;
    size_t total = 0;
    for (const auto &f : found)
        total += f.size();
    rows.reserve(total);
    for (const auto &f : found)
        rows.insert(rows.end(), f.begin(), f.end());
    return rows;
}

} // namespace kiro
