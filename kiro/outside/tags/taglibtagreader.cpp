#include "outside/tags/taglibtagreader.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tstring.h>

namespace kiro {

namespace {

QString toQString(const TagLib::String &text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

} // namespace

std::optional<TagInfo> TagLibTagReader::read(const QString &path)
{
    try {
        // The encoded name reaches the file system byte for byte, names that are not
        // UTF-8 included.
        const QByteArray name = QFile::encodeName(path);
        TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Fast);
        // TagLib picks a reader by the name; a file it cannot find a stream in is no media.
        const TagLib::AudioProperties *audio = file.isNull() ? nullptr : file.audioProperties();
        if (!audio || audio->sampleRate() <= 0)
            return std::nullopt;
        TagInfo info;
        if (const TagLib::Tag *tag = file.tag()) {
            info.title = toQString(tag->title());
            info.artist = toQString(tag->artist());
            info.album = toQString(tag->album());
            info.track = int(tag->track());
        }
        info.lengthMs = audio->lengthInMilliseconds();
        return info;
    } catch (...) {
        // A damaged file is a file without tags, never the end of a scan.
        return std::nullopt;
    }
}

} // namespace kiro
