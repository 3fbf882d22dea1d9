#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeType;

namespace kiro {

class MessageBoxes;
class Playback;
class PlayList;

// What a file named on the command line (or opened with the player from a file
// manager) is taken for.
enum class StartupFileKind {
    Media,        // added to the list and played
    ListOrSearch, // read as a search file or a plain list, as Load list reads it
    NotText,      // neither: refused with a message, never read as lines
};

// True when `fileName` matches a pattern of the search dialog's type list that names a
// media file; the play list type "*.m3u" is a list, not media. Letter case is ignored.
bool isMediaFileName(const QString &fileName);

// True for an audio or video content type that is not a text play list (M3U, PLS and
// the like inherit text/plain or are known play list types), and for the Matroska, Ogg
// and MP4 containers as content alone names them.
bool isMediaMimeType(const QMimeType &type);

// True when `head`, the start of a file, cannot be a text file: it holds a NUL byte, or
// more than one byte in twenty is a control character that text files do not use.
// Empty text is text.
bool looksBinary(const QByteArray &head);

// Decides what `path` is: media by its name (isMediaFileName) or by its content type
// (QMimeDatabase, name and content); otherwise a list or search file when its first
// 64 KiB read as text, NotText when they do not. A file that cannot be read counts as
// a list, so the list reader's own handling stays.
StartupFileKind classifyStartupFile(const QString &path);

// What opening the start-up file works on. The references must outlive the call.
struct StartupFileContext {
    PlayList &list;
    Playback &playback;
    MessageBoxes &messages;
    std::function<void(const QString &path)> processKV;   // ProcessKV on the path
};

// Opens the existing file `path` by its kind: media is appended to the list, which is
// sorted, becomes the selected entry and plays (no random pick); a list or search file
// goes to processKV; anything else shows the "Open File" box naming the file, and the
// list stays as it was. The window brings its menus into line on the changes.
void openStartupFile(const StartupFileContext &context, const QString &path);

// Opens media files as openStartupFile opens one: `paths` are appended to the list in
// their order, the list is sorted, the entry of the first path becomes the selected
// entry and plays (no random pick). Nothing happens for an empty `paths`. The caller has
// checked that each names a media file.
void openStartupMedia(const StartupFileContext &context, const QStringList &paths);

} // namespace kiro
