/*
 * Starts a helper program with one end of a socket pair as its standard input and output, and puts
 * one question at a time to it. ask() and askPicture() supply the encoded request and the function
 * that takes the answer off m_received, while exchange() does the sending and waiting for both.
 * One deadline covers both directions. Received bytes outlive a call, so after a timeout a late
 * answer could be taken for that of the next file.
 */
#include "outside/tags/tagreadprocess.h"

#include "logic/tags/tagreadprotocol.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiro {

namespace {

using Clock = std::chrono::steady_clock;

// Never below zero, because poll() takes a negative timeout as a wait without end: a deadline
// passed 5 ms ago gives 0, not -5.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<qint64>(0, left.count()));
}

// Waits until `socket` is ready for `events` or the deadline passed; false when it passed
// or the socket failed.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, msLeft(deadline));
        // A hang-up or socket error also counts as ready; the send() or recv() that follows then
        // reports it.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

TagReadProcess::TagReadProcess(const QByteArray &program)
{
    // A socket rather than pipes: a send to a process that died fails with EPIPE instead
    // of raising SIGPIPE in the player.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose the close-on-exec flag and survive in the child, while both original
    // descriptors close there. If the child kept this process's end, it would never see its input
    // end.
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    char *const argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    // posix_spawn() returns the error number itself. On failure m_pid stays -1, so exchange()
    // answers Died at once and the destructor has nothing to kill.
    if (failed != 0) {
        ::close(pair[0]);
        return;
    }
    m_pid = pid;
    m_socket = pair[0];
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
}

TagReadProcess::~TagReadProcess()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // Waiting collects the ended child, which would otherwise stay as a zombie; a signal
        // during the wait must not cut it short.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void TagReadProcess::kill()
{
    // Only signals and leaves m_pid as it is. The child is collected in the destructor, so until
    // then its number cannot pass to another process, even when it has already ended.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

TagReadProcess::Outcome TagReadProcess::ask(const QByteArray &name, int timeLimitMs,
                                            std::optional<TagInfo> &tags)
{
    return exchange(tagread::request(name), timeLimitMs,
                    [&tags](QByteArray &received) { return tagread::takeAnswer(received, tags); });
}

TagReadProcess::Outcome TagReadProcess::askPicture(const QByteArray &name, quint32 maxBytes, int timeLimitMs,
                                                   QByteArray &picture)
{
    return exchange(tagread::pictureRequest(name, maxBytes), timeLimitMs, [&](QByteArray &received) {
        return tagread::takePictureAnswer(received, maxBytes, picture);
    });
}

template <typename Take>
TagReadProcess::Outcome TagReadProcess::exchange(const QByteArray &request, int timeLimitMs, Take take)
{
    if (m_pid <= 0)
        return Outcome::Died;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(m_socket, request.constData() + sent, size_t(request.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(m_socket, POLLOUT, deadline))
                return Clock::now() >= deadline ? Outcome::TimedOut : Outcome::Died;
        } else {
            return Outcome::Died;
        }
    }
    for (;;) {
        // The buffer is tried before each wait, as the bytes already received may complete the
        // answer and no more would then come.
        switch (take(m_received)) {
        case tagread::Take::Complete:
            return Outcome::Answered;
        case tagread::Take::Broken:
            return Outcome::Broken;
        case tagread::Take::Incomplete:
            break;
        }
        if (!waitFor(m_socket, POLLIN, deadline))
            return Clock::now() >= deadline ? Outcome::TimedOut : Outcome::Died;
        // A picture may take megabytes: read it in large pieces.
        char chunk[65536];
        // The socket does not block, so a wake-up without data goes back to the wait under the
        // same deadline; 0 bytes mean the child closed its end.
        const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (n > 0)
            m_received.append(chunk, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Outcome::Died;
    }
}

} // namespace kiro
