#pragma once

// Header-only and shared by kv (platform text) and the player's list reader, which cut
// their files into lines by the same rules.

#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace tonvella {

// Finds the line ends of a text file's bytes as they arrive, stretch by stretch: CR LF,
// CR, and with lfEndsLine a lone LF each end a line. A CR that ends one stretch and an
// LF that opens the next make one line end. The UTF-8 byte-order mark is the caller's
// business: it is no line end and is never looked at here.
class LineEnds
{
public:
    static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

    explicit LineEnds(bool lfEndsLine)
        : m_lfEndsLine(lfEndsLine)
    {
    }

    // Calls onLine(start, end) with the offsets of every line of data[from, size) whose
    // end lies in that range (the line end itself excluded), in order, and answers
    // where the unfinished rest starts (size when there is none). Whatever onLine
    // throws passes through; the scan then stops where it was.
    template<typename OnLine>
    qsizetype scan(const char *data, qsizetype from, qsizetype size, OnLine &&onLine)
    {
        if (m_skipLf && from < size) {
            m_skipLf = false;
            if (data[from] == '\n')
                ++from;
        }
        const auto find = [data, size](qsizetype at, char c) {
            const void *hit = at < size ? std::memchr(data + at, c, std::size_t(size - at)) : nullptr;
            return hit ? qsizetype(static_cast<const char *>(hit) - data) : size;
        };
        // The next CR and the next LF, each looked for again only once passed: a file
        // with one kind of line end searches for the other once per stretch.
        qsizetype cr = find(from, '\r');
        qsizetype lf = m_lfEndsLine ? find(from, '\n') : size;
        for (;;) {
            const qsizetype end = std::min(cr, lf);
            if (end == size)
                return from;
            onLine(from, end);
            from = end + 1;
            if (data[end] == '\r') {
                if (from == size)
                    m_skipLf = true;
                else if (data[from] == '\n')
                    ++from;
            }
            if (cr < from)
                cr = find(from, '\r');
            if (m_lfEndsLine && lf < from)
                lf = find(from, '\n');
        }
    }

    // The length of a UTF-8 byte-order mark at the start of a file's first bytes: 3 or
    // 0, or -1 while the bytes are too few to tell and more may come.
    static qsizetype markLength(QByteArrayView head, bool complete)
    {
        if (head.startsWith(kUtf8Mark))
            return 3;
        if (!complete && head.size() < 3 && QByteArrayView(kUtf8Mark).startsWith(head))
            return -1;
        return 0;
    }

private:
    bool m_lfEndsLine;
    bool m_skipLf = false;
};

} // namespace tonvella
