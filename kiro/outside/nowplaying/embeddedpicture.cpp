/*
 * Pulls one encoded picture out of a media file's tags with TagLib, without decoding it. The path
 * overload opens the file and calls the descriptor overload, which lets TagLib detect the format,
 * has picturesOf() gather the candidates, and then picks one and copies its bytes out. Failures of
 * any step, exceptions included, come back as an empty array, the same answer as for a file with
 * no picture.
 */
#include "outside/nowplaying/embeddedpicture.h"

#include "outside/tags/namedstream.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <optional>
#include <vector>

namespace kiro {

namespace {

// One picture a file holds: its bytes and whether the file calls it the front cover.
struct Candidate {
    TagLib::ByteVector data;
    bool front = false;
};

void addId3v2(TagLib::ID3v2::Tag *tag, std::vector<Candidate> &found)
{
    if (!tag)
        return;
    for (TagLib::ID3v2::Frame *frame : tag->frameList("APIC")) {
        // The cast skips a frame that carries the APIC id but was not parsed as an attached
        // picture.
        if (const auto *picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frame))
            found.push_back({picture->picture(), picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover});
    }
}

void addFlacPictures(const TagLib::List<TagLib::FLAC::Picture *> &pictures, std::vector<Candidate> &found)
{
    for (const TagLib::FLAC::Picture *picture : pictures)
        found.push_back({picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover});
}

void addXiph(TagLib::Ogg::XiphComment *comment, std::vector<Candidate> &found)
{
    if (comment)
        addFlacPictures(comment->pictureList(), found);
}

void addMp4(TagLib::MP4::Tag *tag, std::vector<Candidate> &found)
{
    // Tested first so that item() is asked only for a key that is there.
    if (!tag || !tag->contains("covr"))
        return;
    // MP4 has no picture types: the first is the cover by custom.
    for (const TagLib::MP4::CoverArt &art : tag->item("covr").toCoverArtList())
        found.push_back({art.data(), found.empty()});
}

void addAsf(TagLib::ASF::Tag *tag, std::vector<Candidate> &found)
{
    if (!tag || !tag->contains("WM/Picture"))
        return;
    for (const TagLib::ASF::Attribute &attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        // An attribute that does not parse as a picture is left out, so it cannot be chosen over a
        // good one.
        if (picture.isValid())
            found.push_back({picture.picture(), picture.type() == TagLib::ASF::Picture::FrontCover});
    }
}

// Gathers candidates in the order the file holds them, which matters because the earlier of two
// equal ones is chosen. The concrete file class decides which tag is read, and a type with no
// known picture store gives an empty list.
std::vector<Candidate> picturesOf(TagLib::File *file)
{
    std::vector<Candidate> found;
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        addId3v2(mpeg->ID3v2Tag(), found);
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        // FLAC can hold pictures in its own blocks and in the Vorbis comment; the blocks are added
        // first and so win a tie.
        addFlacPictures(flac->pictureList(), found);
        addXiph(flac->xiphComment(), found);
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        addMp4(mp4->tag(), found);
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        addId3v2(wav->ID3v2Tag(), found);
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file)) {
        addId3v2(aiff->tag(), found);
    } else if (auto *asf = dynamic_cast<TagLib::ASF::File *>(file)) {
        addAsf(asf->tag(), found);
    } else {
        // Vorbis, Opus, Speex and Ogg FLAC all keep their tags in a Vorbis comment.
        addXiph(dynamic_cast<TagLib::Ogg::XiphComment *>(file->tag()), found);
    }
    return found;
}

} // namespace

QByteArray embeddedPicture(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(openForReading(name));
    if (file.get() < 0)
        return {};
    return embeddedPicture(file.get(), name, maxBytes);
}

QByteArray embeddedPicture(int descriptor, const QByteArray &name, qint64 maxBytes)
{
    // The work is done on a descriptor of its own, and a negative result ends the call before
    // TagLib is involved.
    const int own = regularFileCopy(descriptor);
    if (own < 0)
        return {};
    try {
        // Read-only: a player never takes a write lock on, or changes, a file it shows.
        NamedStream stream(own, name);
        if (!stream.isOpen())
            return {};
        // The false skips reading the audio properties, as only the tags are needed. The stream is
        // declared before the reference that reads through it, so it is destroyed after it.
        TagLib::FileRef ref(&stream, false);
        if (ref.isNull())
            return {};
        const std::vector<Candidate> pictures = picturesOf(ref.file());
        const Candidate *chosen = nullptr;
        for (const Candidate &candidate : pictures) {
            if (candidate.data.isEmpty())
                continue;
            // The first picture with data is taken, and only a front cover replaces one that is
            // not. With back, front, front the second is chosen; with back, artist the first
            // stays.
            if (!chosen || (candidate.front && !chosen->front))
                chosen = &candidate;
        }
        // The limit is applied to the chosen picture alone: a front cover one byte over it gives
        // an empty result, even if a smaller picture was found as well.
        if (!chosen || qint64(chosen->data.size()) > maxBytes)
            return {};
        // This constructor copies the bytes, which is needed because the candidates die when the
        // function returns.
        return QByteArray(chosen->data.data(), qsizetype(chosen->data.size()));
    } catch (...) {
        return {};
    }
}

} // namespace kiro
