#pragma once

#include "logic/playlist/chunkwork.h"

#include <QString>
#include <QStringList>
#include <QStringView>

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
    {
        qsizetype chars = 0;
        for (const QString &path : paths)
            chars += path.size();
        reserve(paths.size(), chars);
        for (const QString &path : paths)
            append(path);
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

    // Room for `paths` more paths of `chars` characters in all.
    void reserve(qsizetype paths, qsizetype chars)
    {
        m_ends.reserve(m_ends.size() + size_t(paths));
        m_text.reserve(m_text.size() + chars);
    }
    void append(QStringView path)
    {
        m_text.append(path);
        m_ends.push_back(m_text.size());
    }
    // Appends one path that `write(QString &text)` appends to the packed text.
    template <typename Write>
    void appendWith(Write &&write)
    {
        write(m_text);
        m_ends.push_back(m_text.size());
    }
    // Takes the last path back out.
    void removeLast()
    {
        m_ends.pop_back();
        m_text.truncate(m_ends.empty() ? 0 : m_ends.back());
    }

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    // Valid until the next change; 0 <= i < size().
    QStringView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return QStringView(m_text).sliced(begin, m_ends[size_t(i)] - begin);
    }
    QStringView last() const { return at(size() - 1); }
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
