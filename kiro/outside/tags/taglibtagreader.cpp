#include "outside/tags/taglibtagreader.h"

#include "logic/tags/tagbounds.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tstring.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiro {

namespace {

QString toQString(const TagLib::String &text)
{
    return boundedTagText(QString::fromStdWString(text.toWString()).trimmed());
}

// A stream on a descriptor the caller opened, named by the file's name: TagLib picks a
// reader by the name's extension before it looks at the content.
class NamedStream final : public TagLib::FileStream {
public:
    NamedStream(int descriptor, const QByteArray &name)
        : TagLib::FileStream(descriptor, true), m_name(name)
    {
    }
    TagLib::FileName name() const override { return m_name.constData(); }

private:
    QByteArray m_name;
};

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<TagInfo> TagLibTagReader::read(const QString &path)
{
    // The encoded name reaches the file system byte for byte, names that are not UTF-8
    // included.
    return readName(QFile::encodeName(path));
}

std::optional<TagInfo> TagLibTagReader::readName(const QByteArray &name)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    return readDescriptor(file.get(), name);
}

std::optional<TagInfo> TagLibTagReader::readDescriptor(int descriptor, const QByteArray &name)
{
    // What is open is what is read: the name may point elsewhere by now.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // TagLib's stream takes the descriptor over and closes it.
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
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
