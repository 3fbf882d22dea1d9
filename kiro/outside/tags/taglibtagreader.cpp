#include "outside/tags/taglibtagreader.h"

#include "logic/tags/tagbounds.h"
#include "outside/tags/namedstream.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tstring.h>

#include <algorithm>

namespace kiro {

namespace {

QString toQString(const TagLib::String &text)
{
    return boundedTagText(QString::fromStdWString(text.toWString()).trimmed());
}

} // namespace

std::optional<TagInfo> TagLibTagReader::read(const QString &path)
{
    // The encoded name reaches the file system byte for byte, names that are not UTF-8
    // included.
    return readName(QFile::encodeName(path));
}

std::optional<TagInfo> TagLibTagReader::readName(const QByteArray &name)
{
    const Descriptor file(openForReading(name));
    if (file.get() < 0)
        return std::nullopt;
    return readDescriptor(file.get(), name);
}

std::optional<TagInfo> TagLibTagReader::readDescriptor(int descriptor, const QByteArray &name)
{
    const int own = regularFileCopy(descriptor);
    if (own < 0)
        return std::nullopt;
    try {
        NamedStream stream(own, name);
        if (!stream.isOpen())
            return std::nullopt;
        TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
        // A file it cannot find a stream in is no media.
        const TagLib::AudioProperties *audio = file.isNull() ? nullptr : file.audioProperties();
        if (!audio || audio->sampleRate() <= 0)
            return std::nullopt;
        TagInfo info;
        if (const TagLib::Tag *tag = file.tag()) {
            info.title = toQString(tag->title());
            info.artist = toQString(tag->artist());
            info.album = toQString(tag->album());
            // A number no album has would only make the cache refuse the reading.
            const unsigned track = tag->track();
            info.track = track <= 99999 ? int(track) : 0;
        }
        info.lengthMs = std::max(0, audio->lengthInMilliseconds());
        return info;
    } catch (...) {
        // A damaged file is a file without tags, never the end of a scan.
        return std::nullopt;
    }
}

} // namespace kiro
