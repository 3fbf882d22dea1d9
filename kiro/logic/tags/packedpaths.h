#pragma once

#include "logic/playlist/chunkwork.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace kiro {

// Paths packed end to end in one string. A scan hands a whole list's paths to its threads
// this way: making a string of each of 100,000 paths on the window's thread costs as much
// as the rest of the hand-over together; the threads make them, batch by batch, as they
// read. Safe to read from several threads while nothing changes it.
class PackedPaths {
public:
    PackedPaths() = default;
    explicit PackedPaths(const QStringList &paths)
        : PackedPaths(filled(
              paths.size(), [&paths](qsizetype p) { return paths.at(p).size(); },
              [&paths](qsizetype p, char16_t *out) {
                  const QString &path = paths.at(p);
                  std::copy(path.utf16(), path.utf16() + path.size(), out);
              }))
    {
    }

    // `n` paths, path p being `sizeOf(p)` characters that `write(p, out)` puts at out; a
    // long list's are written on a few threads at once, so both must be safe to call
    // from several threads.
    template <typename SizeOf, typename Write>
    static PackedPaths filled(qsizetype n, const SizeOf &sizeOf, const Write &write)
    {
        PackedPaths packed;
        packed.m_ends.resize(size_t(n));
        qsizetype chars = 0;
        for (qsizetype p = 0; p < n; ++p) {
            chars += sizeOf(p);
            packed.m_ends[size_t(p)] = chars;
        }
        packed.m_text.resize(chars);
        char16_t *text = reinterpret_cast<char16_t *>(packed.m_text.data());
        const std::vector<qsizetype> &ends = packed.m_ends;
        ChunkWork::run(size_t(n), [&](size_t, size_t begin, size_t end) {
            for (size_t p = begin; p < end; ++p)
                write(qsizetype(p), text + (p == 0 ? 0 : ends[p - 1]));
        });
        return packed;
    }

    // Keeps the paths for which `keep(path)` is true, in their order; asks for each path
    // in order, on this thread.
    template <typename Keep>
    void keepOnly(const Keep &keep)
    {
        char16_t *text = reinterpret_cast<char16_t *>(m_text.data());
        qsizetype from = 0;
        qsizetype to = 0;
        size_t kept = 0;
        for (size_t p = 0; p < m_ends.size(); ++p) {
            const qsizetype end = m_ends[p];
            if (keep(QStringView(text + from, end - from))) {
                // Only ever to the left, over paths already looked at.
                if (to != from)
                    std::copy(text + from, text + end, text + to);
                to += end - from;
                m_ends[kept++] = to;
            }
            from = end;
        }
        m_ends.resize(kept);
        m_text.truncate(to);
    }

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Valid until the next change; 0 <= i < size().
    QStringView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return QStringView(m_text).sliced(begin, m_ends[size_t(i)] - begin);
    }
    QStringList toStringList() const
    {
        QStringList paths;
        paths.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            paths.append(at(i).toString());
        return paths;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

} // namespace kiro
