#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kiro {

// The two list file formats that Save list writes, and the filters of the file dialogs
// that the list commands show. Text is UTF-8, every line ended by CR LF.
class ListFileFormat {
public:
    // Save list's file types; the format follows the chosen type's 1-based position.
    static const QString &saveFilter();
    // Load list's file types; the type chosen has no effect on how the file is read.
    static const QString &loadFilter();
    // Add file's, Replace file's and Add many files' media types: the older types, then
    // those of the media type table, then "All files (*.*)".
    static const QString &mediaFilter();

    // The position in saveFilter() of the type that writes a duration list.
    static constexpr int DurationListPosition = 3;
    static bool isDurationList(int filterPosition) { return filterPosition == DurationListPosition; }

    // A plain list: each path exactly as given, followed by CR LF, in the given order.
    static QByteArray plainList(const QStringList &paths);

    // `seconds` rounded to the nearest whole number, an exact half to the even
    // neighbour. A negative or not-a-number value gives 0.
    static qint64 wholeSeconds(double seconds);
    // "mm:ss", or "hh:mm:ss" from 3600 whole seconds on; each field at least two digits
    // (hours more from 100 on).
    static QString durationText(double seconds);
    // One line of a duration list: the path, TAB, durationText(seconds), CR LF.
    static QByteArray durationLine(const QString &path, double seconds);
};

} // namespace kiro
