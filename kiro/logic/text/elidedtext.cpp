/*
 * Shortens a text by keeping its two ends, and returns one that already fits unchanged.
 */
#include "logic/text/elidedtext.h"

#include <algorithm>

namespace kiro {

QString elidedText(const QString &text, qsizetype limit)
{
    limit = std::max<qsizetype>(limit, 1);
    if (text.size() <= limit)
        return text;
    // One unit goes to the ellipsis: a limit of 260 leaves 129 for the head and 130 for the tail.
    qsizetype head = (limit - 1) / 2;
    qsizetype tail = limit - 1 - head;
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    QString shown;
    shown.reserve(head + 1 + tail);
    shown.append(QStringView(text).first(head));
    shown.append(QChar(0x2026));
    shown.append(QStringView(text).last(tail));
    return shown;
}

} // namespace kiro
