#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>

#include <optional>
#include <sys/types.h>

namespace kiro {

// One tag reading process (kiro-tagreader), started by the constructor and killed by the
// destructor, with a socket to it for the requests and answers of logic/tags/
// tagreadprotocol.h. One thread at a time asks; any thread may kill() meanwhile.
class TagReadProcess {
public:
    // Starts `program`; started() tells whether it could be.
    explicit TagReadProcess(const QByteArray &program);
    // Kills the process if it still runs and waits for its end (at once after SIGKILL).
    ~TagReadProcess();
    TagReadProcess(const TagReadProcess &) = delete;
    TagReadProcess &operator=(const TagReadProcess &) = delete;

    bool started() const { return m_pid > 0; }

    enum class Outcome {
        Answered, // `tags` holds the answer
        Died,     // the process ended (crashed, ran out of memory, or was killed)
        TimedOut, // no answer within the time limit
        Broken    // the answer made no sense
    };
    // Asks for the tags of the file named `name` and waits at most `timeLimitMs` for the
    // answer. After anything but Answered the process is of no more use.
    Outcome ask(const QByteArray &name, int timeLimitMs, std::optional<TagInfo> &tags);
    // The same for the picture embedded in that file, of at most `maxBytes`
    // (tagread::kLargestPicture at most): `picture` is empty when it has none.
    Outcome askPicture(const QByteArray &name, quint32 maxBytes, int timeLimitMs, QByteArray &picture);

    // Sends the process SIGKILL, so a running ask() returns Died soon. Safe from another
    // thread while ask() runs.
    void kill();

private:
    // Sends `request` and waits for the answer `take` takes off the bytes received.
    template <typename Take>
    Outcome exchange(const QByteArray &request, int timeLimitMs, Take take);

    pid_t m_pid = -1;
    int m_socket = -1;
    QByteArray m_received;
};

} // namespace kiro
