#include "logic/search/searchrun.h"

#include "interfaces/busypointer.h"
#include "interfaces/messageboxes.h"
#include "interfaces/filetests.h"
#include "logic/playlist/playlist.h"
#include "interfaces/searchhost.h"
#include "logic/search/searchstate.h"

#include "trawlex/error.h"
#include "trawlex/fs.h"
#include "trawlex/resultlist.h"

#include <new>

namespace kiro {

namespace {

// `lstRaw` as the search's result list. It is full only when memory runs out, so the
// search reports a full list instead of ending the program.
class RawResultList final : public trawlex::ResultList {
public:
    explicit RawResultList(QStringList &raw) : m_raw(raw) {}

    bool AddItem(const QString &text) override
    {
        try {
            m_raw.append(text);
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }

private:
    QStringList &m_raw;
};

// Marks the run as running for its lifetime.
class RunningFlag {
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

SearchRun::Batch::Batch(SearchRun &run) : m_run(run)
{
    m_run.enter();
}

SearchRun::Batch::~Batch()
{
    m_run.leave();
}

void SearchRun::leave()
{
    if (--m_depth == 0)
        m_stop = false;
}

void SearchRun::requestStop()
{
    if (!m_running)
        return;
    m_stop = true;
    m_walkStop.request_stop();
}

SearchRun::SearchRun(const SearchRunContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

void SearchRun::Reload(bool AskQ)
{
    // The search lets events run; none of them may start a second walk over the
    // same result list.
    if (m_running || m_stop)
        return;
    Batch batch(*this);

    if (!m_context.quellin.FolderExists(m_context.search.SDir)) {
        if (AskQ)
            m_context.host.openSearchDialog();
        return;
    }

    if (AskQ && !m_context.list.isEmpty()) {
        const MessageBoxes::Answer answer = m_context.messages.show(
            QStringLiteral("Search"), QStringLiteral("Do you want to clear the list first?"),
            MessageBoxes::Buttons::YesNoCancel, MessageBoxes::Icon::Question);
        if (answer == MessageBoxes::Answer::Yes)
            m_context.host.clearList();
        else if (answer != MessageBoxes::Answer::No)
            return;
    }

    try {
        runSearch();
    } catch (...) {
        Q_EMIT searchFinished();
        throw;
    }
    Q_EMIT searchFinished();
}

void SearchRun::runSearch()
{
    m_walkStop = std::stop_source();
    RunningFlag running(m_running);
    BusyGuard busy(m_context.pointer);
    QStringList &raw = m_context.lstRaw;
    {
        SearchWindowDisabledGuard disabled(m_context.host);
        RawResultList results(raw);
        try {
            m_context.FS.SearchFile(results, m_context.search.SDir, m_context.search.Exts,
                                    m_context.host, m_walkStop.get_token());
        } catch (const trawlex::Error &) {
            // The folder went away after the check: nothing was collected, and the
            // run ends like a search that found nothing.
        }
    }

    // One insertion for the whole result keeps a large search linear.
    if (!raw.isEmpty()) {
        try {
            m_context.list.insertPaths(0, raw);
        } catch (...) {
            raw.clear();
            throw;
        }
    }
    raw.clear();

    if (!m_context.list.isEmpty())
        m_context.list.select(0);
    Q_EMIT listFilled();
}

} // namespace kiro
