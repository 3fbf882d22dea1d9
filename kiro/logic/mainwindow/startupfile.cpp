/*
 * Sorts a start-up path into media, list or search text, or neither, and acts on the result. The
 * tests go from cheap to costly: the name against the media patterns, then the start of the
 * content against the MIME database, then a count of control bytes. Media is added to the list and
 * played, binary data of another kind gets a message, and the rest goes to the processKV callback.
 */
#include "logic/mainwindow/startupfile.h"

#include "interfaces/messageboxes.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchtypes.h"
#include "trawlex/patternlist.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace kiro {

namespace {

// Enough of a file to tell text from binary data, and what QMimeDatabase reads too.
constexpr qint64 kHeadBytes = 64 * 1024;

const QString &mediaPatterns()
{
    // Built once, on first use, from the search's table of file types. "*.m3u" is skipped because
    // such a file holds a list of paths and has to be read, not played; a row with no extension
    // has no pattern to give.
    static const QString patterns = [] {
        QStringList list;
        for (const SearchFileType &row : kSearchFileTypes) {
            const QLatin1String extension(row.extension);
            if (!extension.isEmpty() && extension != QLatin1String("*.m3u"))
                list.append(extension);
        }
        return list.join(QLatin1Char(';'));
    }();
    return patterns;
}

bool isTextControl(unsigned char byte)
{
    // Tab, line ends, form feed, vertical tab, the old end-of-file mark and escape
    // occur in text files; the other C0 characters do not.
    switch (byte) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case 0x1A: case 0x1B:
        return false;
    default:
        return byte < 0x20;
    }
}

} // namespace

bool isMediaFileName(const QString &fileName)
{
    static const trawlex::PatternList patterns(mediaPatterns());
    // Only the last part of the path is matched, so a folder called "live.mp3" does not turn the
    // files inside it into media.
    return patterns.matches(QFileInfo(fileName).fileName());
}

bool isMediaMimeType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    // Content alone names some containers by their general type: a Matroska file is
    // application/x-matroska until its extension says audio or video.
    static const QStringList containers = {
        QStringLiteral("application/x-matroska"), QStringLiteral("application/ogg"),
        QStringLiteral("application/x-ogg"), QStringLiteral("application/mp4"),
    };
    const QString name = type.name();
    if (containers.contains(name))
        return true;
    if (!name.startsWith(QLatin1String("audio/")) && !name.startsWith(QLatin1String("video/")))
        return false;
    // Play lists carry audio types although their content is text naming other files, so they are
    // ruled out here to be read as lists. inherits() also catches types derived from these.
    static const QStringList playLists = {
        QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/mpegurl"), QStringLiteral("audio/x-scpls"),
        QStringLiteral("audio/x-ms-asx"), QStringLiteral("application/vnd.apple.mpegurl"),
    };
    for (const QString &list : playLists) {
        if (type.inherits(list))
            return false;
    }
    // Keeps out audio or video types that the database derives from plain text.
    return !type.inherits(QStringLiteral("text/plain"));
}

bool looksBinary(const QByteArray &head)
{
    qsizetype controls = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            return true;
        if (isTextControl(byte))
            ++controls;
    }
    // Binary means that more than one byte in twenty is a control byte. In 100 bytes, 5 of them
    // give 100 > 100, which is false, and 6 give 120 > 100, which is true. An empty head gives 0 >
    // 0, so an empty file counts as text.
    return controls * 20 > head.size();
}

StartupFileKind classifyStartupFile(const QString &path)
{
    if (isMediaFileName(path))
        return StartupFileKind::Media;
    // A name that matched above is Media even if the file is missing. Other paths that cannot be
    // opened count as ListOrSearch, so they go to processKV and not to the "not a media file"
    // message.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StartupFileKind::ListOrSearch;
    const QByteArray head = file.read(kHeadBytes);
    file.close();
    const QMimeDatabase mimes;
    if (isMediaMimeType(mimes.mimeTypeForFileNameAndData(path, head)))
        return StartupFileKind::Media;
    return looksBinary(head) ? StartupFileKind::NotText : StartupFileKind::ListOrSearch;
}

void openStartupMedia(const StartupFileContext &context, const QStringList &paths)
{
    // first() below needs a non-empty list, and without new files nothing should start playing.
    if (paths.isEmpty())
        return;
    context.list.appendPaths(paths);
    context.list.sort();
    const QString &first = paths.first();
    // Sorting may have moved the new entries, so the first one is found again by its path.
    // Searching from the end selects the last of several equal paths.
    for (int i = context.list.count() - 1; i >= 0; --i) {
        if (context.list.Path(i) == first) {
            context.list.select(i);
            break;
        }
    }
    context.playback.StartPlaying(true);
}

void openStartupFile(const StartupFileContext &context, const QString &path)
{
    switch (classifyStartupFile(path)) {
    case StartupFileKind::Media:
        openStartupMedia(context, {path});
        break;
    case StartupFileKind::NotText:
        context.messages.show(QStringLiteral("Open File"),
                              QStringLiteral("'") + path
                                  + QStringLiteral("' is not a media file, a list or a search file, so it was not opened."),
                              MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        break;
    case StartupFileKind::ListOrSearch:
        // Without a callback, a list or search file is passed over silently.
        if (context.processKV)
            context.processKV(path);
        break;
    }
}

} // namespace kiro
