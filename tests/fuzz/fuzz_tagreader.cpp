// The tag reading process's entry on arbitrary bytes: the first byte picks the name the
// file goes by (TagLib chooses its reader by the extension first), the rest is the file.
// Whatever TagLib finds must come back bounded and pass through an answer and back
// unchanged, and so must its embedded picture; the same bytes taken as an answer or a
// request must never be taken apart beyond bounds.

#include "fuzzfile.h"
#include "fuzzreference.h"

#include "logic/tags/tagbounds.h"
#include "logic/tags/tagreadprotocol.h"
#include "outside/tags/taglibtagreader.h"
#include "outside/tags/tagreadchild.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

using fuzzref::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const kNames[] = {"input.mp3", "input.m4a", "input.flac", "input.ogg",
                                         "input.wav", "input.aiff", "input.wma", "input.opus",
                                         "input.ape", "input.mpc", "input.wv", "input.xm"};
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString path = fuzzref::scratchPath(QString::fromLatin1(kNames[data[0] % std::size(kNames)]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QByteArray name = QFile::encodeName(path);
    const std::optional<kiro::TagInfo> tags = kiro::TagLibTagReader::readName(name);
    if (tags) {
        check(tags->title.size() <= kiro::kTagTextLimit && tags->artist.size() <= kiro::kTagTextLimit
                  && tags->album.size() <= kiro::kTagTextLimit,
              "texts bounded");
        check(tags->track >= 0 && tags->lengthMs >= 0, "numbers not negative");
    }
    QByteArray answer = kiro::TagReadChild::answerFor(name);
    std::optional<kiro::TagInfo> back;
    check(kiro::tagread::takeAnswer(answer, back) == kiro::tagread::Take::Complete && answer.isEmpty(),
          "answer taken whole");
    check(back.has_value() == tags.has_value(), "answer tells media");
    // Text that is not valid UTF-16 may come back with replacement characters; the
    // numbers and the sizes may not change.
    if (tags)
        check(back->track == tags->track && back->lengthMs == tags->lengthMs, "numbers round trip");
    // The embedded picture goes the same way, never larger than asked for.
    constexpr quint32 kMaxPicture = 1 << 20;
    QByteArray pictureAnswer = kiro::TagReadChild::pictureAnswerFor(name, kMaxPicture);
    QByteArray picture;
    check(kiro::tagread::takePictureAnswer(pictureAnswer, kMaxPicture, picture) == kiro::tagread::Take::Complete
              && pictureAnswer.isEmpty() && picture.size() <= qsizetype(kMaxPicture),
          "picture answer taken whole");
    QFile::remove(path);

    QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype before = raw.size();
    std::optional<kiro::TagInfo> taken;
    if (kiro::tagread::takeAnswer(raw, taken) == kiro::tagread::Take::Complete) {
        check(raw.size() < before, "a complete answer is taken off");
        if (taken)
            check(taken->title.size() <= kiro::kTagTextLimit && taken->artist.size() <= kiro::kTagTextLimit
                      && taken->album.size() <= kiro::kTagTextLimit && taken->track >= 0
                      && taken->lengthMs >= 0,
                  "answer within bounds");
    } else {
        check(raw.size() == before, "an answer not taken leaves the buffer");
    }
    QByteArray requestBytes(reinterpret_cast<const char *>(data), qsizetype(size));
    kiro::tagread::Request request;
    if (kiro::tagread::takeRequest(requestBytes, request) == kiro::tagread::Take::Complete)
        check(request.name.size() <= kiro::tagread::kLongestName
                  && request.maxBytes <= kiro::tagread::kLargestPicture,
              "request within bounds");
    return 0;
}
