/*
 * Serves tag and picture requests through helper processes kept in a pool, starting one when none
 * is idle. read() and picture() check the name, then pass a lambda to askProcess(), which borrows
 * a process, asks it, and returns it to the pool only after an answer. The mutex guards the idle
 * and busy lists but is not held during a request, so several threads can read at once and abort()
 * can reach the processes at work.
 */
#include "outside/tags/guardedtagreader.h"

#include "logic/tags/tagreadprotocol.h"
#include "outside/nowplaying/embeddedpicture.h"
#include "outside/tags/taglibtagreader.h"
#include "outside/tags/tagreadprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kiro {

GuardedTagReader::GuardedTagReader(QString program, int timeLimitMs)
    : m_programPath(std::move(program)), m_timeLimitMs(timeLimitMs)
{
}

QByteArray GuardedTagReader::program()
{
    // Threads racing on their first read resolve the path once; later calls return the stored
    // bytes.
    std::call_once(m_found, [this] {
        m_program = QFile::encodeName(m_programPath.isEmpty() ? defaultProgram() : m_programPath);
    });
    return m_program;
}

GuardedTagReader::~GuardedTagReader() = default;

QString GuardedTagReader::defaultProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString beside = here + QStringLiteral("/kiro-tagreader");
    const QString installed = here + QStringLiteral("/../libexec/tonvella/kiro-tagreader");
    // The installed copy is chosen only when nothing executable lies beside the program.
    if (!QFileInfo(beside).isExecutable() && QFileInfo(installed).isExecutable())
        return QFileInfo(installed).canonicalFilePath();
    return beside;
}

std::unique_ptr<TagReadProcess> GuardedTagReader::takeIdle()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<TagReadProcess> process = std::move(m_idle.back());
            m_idle.pop_back();
            // Listed as busy under the same lock that took it from the idle ones, so abort()
            // cannot miss it in between.
            m_busy.push_back(process.get());
            return process;
        }
    }
    auto process = std::make_unique<TagReadProcess>(program());
    if (!process->started())
        return nullptr;
    ++m_started;
    setBusy(process.get(), true);
    return process;
}

void GuardedTagReader::giveBack(std::unique_ptr<TagReadProcess> process)
{
    const std::lock_guard lock(m_mutex);
    std::erase(m_busy, process.get());
    m_idle.push_back(std::move(process));
}

void GuardedTagReader::setBusy(TagReadProcess *process, bool busy)
{
    const std::lock_guard lock(m_mutex);
    if (busy)
        m_busy.push_back(process);
    else
        std::erase(m_busy, process);
}

// Gives true for an answer, false when the process failed or timed out, nullopt when none started.
// Only nullopt makes the callers read in this process: a file that broke a helper must not be
// tried here.
template <typename Ask>
std::optional<bool> GuardedTagReader::askProcess(const QByteArray &name, Ask ask)
{
    std::unique_ptr<TagReadProcess> process = takeIdle();
    if (!process) {
        // Warns once per reader, though later requests try to start a process again.
        if (!m_unstartable.exchange(true))
            qWarning("cannot start %s: tags are read in the player itself", program().constData());
        return std::nullopt;
    }
    const TagReadProcess::Outcome outcome = ask(*process);
    if (outcome == TagReadProcess::Outcome::Answered) {
        giveBack(std::move(process));
        return true;
    }
    // Taken off the busy list before it is reaped, so abort() never signals a process
    // id that may have been given to another process.
    setBusy(process.get(), false);
    process.reset();
    if (outcome == TagReadProcess::Outcome::TimedOut)
        qWarning("tags of %s: no answer within %d ms", name.constData(), m_timeLimitMs);
    return false;
}

std::optional<TagInfo> GuardedTagReader::read(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() > tagread::kLongestName)
        return std::nullopt;
    std::optional<TagInfo> tags;
    const std::optional<bool> answered = askProcess(name, [&](TagReadProcess &process) {
        return process.ask(name, m_timeLimitMs, tags);
    });
    if (!answered)
        return TagLibTagReader::readName(name);
    return *answered ? tags : std::nullopt;
}

QByteArray GuardedTagReader::picture(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() > tagread::kLongestName || maxBytes <= 0)
        return {};
    // Capped before narrowing: 5000000000 cast straight to quint32 would become 705032704.
    const auto allowed = quint32(std::min<qint64>(maxBytes, tagread::kLargestPicture));
    QByteArray found;
    const std::optional<bool> answered = askProcess(name, [&](TagReadProcess &process) {
        return process.askPicture(name, allowed, m_timeLimitMs, found);
    });
    if (!answered)
        return embeddedPicture(path, allowed);
    return *answered ? found : QByteArray();
}

void GuardedTagReader::release()
{
    // Declared outside the locked block, so the processes are destroyed after the mutex is free
    // and other threads need not wait for that.
    std::vector<std::unique_ptr<TagReadProcess>> idle;
    {
        const std::lock_guard lock(m_mutex);
        idle.swap(m_idle);
    }
}

void GuardedTagReader::abort()
{
    const std::lock_guard lock(m_mutex);
    for (TagReadProcess *process : m_busy)
        process->kill();
}

} // namespace kiro
