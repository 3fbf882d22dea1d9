#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kiro {

class TagReadProcess;

// Tags read in processes of their own (kiro-tagreader, see tagreadchild.h), so that no
// file can crash, exhaust or stall the player: a process that crashes or runs out of
// memory on a file makes that file no media, and so does one that takes longer than the
// time limit, which is then killed. A new process starts for the next file. Processes
// start on demand, one for each read running at once, and are kept for the next reads
// until release().
// Safe from several threads at once; abort() kills the processes busy reading.
//
// When the program cannot be started at all (a build run from an odd place), the files
// are read in this process by TagLibTagReader, with a warning, rather than all told as
// no media and cached so.
class GuardedTagReader final : public TagReader {
public:
    static constexpr int kTimeLimitMs = 5000;

    // `program` is the path of kiro-tagreader, defaultProgram() when empty (looked for at
    // the first read, so the reader may be made before the application object);
    // `timeLimitMs` is the longest one file may take.
    explicit GuardedTagReader(QString program = {}, int timeLimitMs = kTimeLimitMs);
    // Kills the processes; no read() may be running.
    ~GuardedTagReader() override;

    std::optional<TagInfo> read(const QString &path) override;
    // The picture embedded in the file at `path` (outside/nowplaying/embeddedpicture.h),
    // of at most `maxBytes`, read in the same guarded way: empty when it has none, is
    // larger, or when the file crashes, exhausts or stalls the reading process.
    QByteArray picture(const QString &path, qint64 maxBytes);
    void abort() override;
    // Ends the processes not reading now.
    void release() override;

    // kiro-tagreader beside the running program, or in ../libexec/tonvella/ from it (the
    // installed layout); the first of those when neither exists.
    static QString defaultProgram();

    // Processes started so far, restarts included.
    int started() const { return m_started; }

private:
    // `ask(process, outcome)` on an idle or new process, which goes back to the idle ones
    // when it answered and is ended otherwise; nullopt when none can be started.
    template <typename Ask>
    std::optional<bool> askProcess(const QByteArray &name, Ask ask);
    std::unique_ptr<TagReadProcess> takeIdle();
    void giveBack(std::unique_ptr<TagReadProcess> process);
    void setBusy(TagReadProcess *process, bool busy);

    QByteArray program();

    std::once_flag m_found;
    QString m_programPath;
    QByteArray m_program;
    const int m_timeLimitMs;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<TagReadProcess>> m_idle;
    std::vector<TagReadProcess *> m_busy;
    std::atomic<int> m_started{0};
    std::atomic<bool> m_unstartable{false};
};

} // namespace kiro
