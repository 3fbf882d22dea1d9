/*
 * Answers requests for a file's tags or its embedded picture, read from one descriptor and written
 * to another. serve() gathers bytes until the protocol code can take a whole request, opens the
 * named file through answerFor() or pictureAnswerFor(), and writes one answer before it takes the
 * next request. A file that cannot be opened still gets an answer, so requests and answers stay in
 * step. limitProcess() has to run before serve(), whose failed writes return 1 only while SIGPIPE
 * is ignored.
 */
#include "outside/tags/tagreadchild.h"

#include "logic/tags/tagreadprotocol.h"
#include "outside/nowplaying/embeddedpicture.h"
#include "outside/tags/gsttagfallback.h"
#include "outside/tags/namedstream.h"
#include "outside/tags/taglibtagreader.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TONVELLA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONVELLA_ASAN 1
#endif
#endif

namespace kiro {

namespace {

// write() may take only part of the bytes: of 100000 with 60000 taken, the next round starts at
// offset 60000. A signal that interrupts it only repeats the round.
bool writeAll(int output, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(output, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

} // namespace

void TagReadChild::limitProcess()
{
#ifndef TONVELLA_ASAN
    const rlimit space{rlim_t(kAddressSpaceLimit), rlim_t(kAddressSpaceLimit)};
    ::setrlimit(RLIMIT_AS, &space);
#endif
    // A crash is expected of some files; a core file of each would fill the disk.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGPIPE, SIG_IGN);
}

QByteArray TagReadChild::answerFor(const QByteArray &name)
{
    const int descriptor = openForReading(name);
    if (descriptor < 0)
        return tagread::answer(std::nullopt);
    std::optional<TagInfo> tags = TagLibTagReader::readDescriptor(descriptor, name);
    // A file TagLib rejected stays nullopt and never reaches GStreamer. Track and length remain
    // TagLib's, and an artist or album it found is kept.
    if (tags && tags->title.isEmpty() && GstTagFallback::wanted(name)) {
        if (const std::optional<TagInfo> more = GstTagFallback::read(descriptor, kFallbackTimeLimitMs)) {
            tags->title = more->title;
            if (tags->artist.isEmpty())
                tags->artist = more->artist;
            if (tags->album.isEmpty())
                tags->album = more->album;
        }
    }
    ::close(descriptor);
    return tagread::answer(tags);
}

QByteArray TagReadChild::pictureAnswerFor(const QByteArray &name, quint32 maxBytes)
{
    const Descriptor file(openForReading(name));
    if (file.get() < 0)
        return tagread::pictureAnswer({});
    return tagread::pictureAnswer(embeddedPicture(file.get(), name, qint64(maxBytes)));
}

int TagReadChild::serve(int input, int output)
{
    QByteArray buffer;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(input, chunk, sizeof chunk);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        buffer.append(chunk, n);
        tagread::Request request;
        // One read can bring several requests or part of one, so every complete request is
        // answered before the next read, and an unfinished rest waits in the buffer.
        for (;;) {
            const tagread::Take took = tagread::takeRequest(buffer, request);
            if (took == tagread::Take::Broken)
                return 1;
            if (took == tagread::Take::Incomplete)
                break;
            const QByteArray answer = request.ask == tagread::Ask::Picture
                ? pictureAnswerFor(request.name, request.maxBytes)
                : answerFor(request.name);
            if (!writeAll(output, answer))
                return 1;
        }
    }
}

} // namespace kiro
