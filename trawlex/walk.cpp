#include "walk.h"

#include "error.h"
#include "folderreader.h"
#include "messagesink.h"
#include "resultlist.h"
#include "statuscaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace trawlex {

namespace {

const QString kFullListMessage = QStringLiteral("You've filled the list box. Abandoning search...");

} // namespace

Walk::Walk(ResultList &list, StatusCaption &caption, MessageSink &messages, FolderReader &reader,
           const PatternList &patterns, ReadAheadOptions options, std::stop_token stop)
    : m_list(list)
    , m_caption(caption)
    , m_messages(messages)
    , m_reader(reader)
    , m_patterns(patterns)
    , m_options(options)
    , m_stop(std::move(stop))
{
}

void Walk::run(const QString &startDir)
{
    const QString start = startDir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(startDir).absoluteFilePath());
    {
        // Whichever way the walk ends, leaving this scope stops the reading threads.
        ReadAhead ahead(m_reader, m_patterns, m_options, m_stop);
        const ReadAhead::Folder &root = ahead.take(ahead.start(start));
        // A stopped search owes its caller nothing, not even the start folder's failure.
        if (m_stop.stop_requested())
            return;
        if (root.error())
            throw Error::fromFolderErrno(root.error());
        m_visited.insert(root.prepared().id);
        searchFolder(ahead, root, nullptr);
    }
    // The user who stopped the search has no use for news of what it skipped.
    if (m_undecodable > 0 && !m_stop.stop_requested()) {
        m_messages.showMessage(QString::number(m_undecodable)
                               + QStringLiteral(" names were skipped: they are not valid UTF-8, so no path can "
                                                "reach them. The first: ")
                               + m_firstUndecodable);
    }
}

// Counts what the search would have entered or added, had its name been text.
void Walk::noteUndecodable(const PreparedFolder &folder)
{
    if (folder.undecodable.isEmpty())
        return;
    if (m_undecodable == 0)
        m_firstUndecodable = folder.undecodable.first();
    m_undecodable += folder.undecodable.size();
}

void Walk::showCaption(const QString &folder)
{
    m_caption.setCaption(QStringLiteral("Searching ") + folder);
}

bool Walk::enters(const ReadAhead::Folder &folder, const ReadAhead::Folder &sub)
{
    if (const int err = sub.error()) {
        showCaption(folder.path());
        const Error error = Error::fromFolderErrno(err);
        m_messages.showMessage(error.description() + QStringLiteral(": ") + sub.path());
        // Only the unreadable folder is lost: its readable siblings and this folder's
        // own files are still searched.
        return false;
    }
    // A pseudo file system mounted here holds no user files, and some of them hold
    // endless or slow-to-read trees.
    const PreparedFolder &found = sub.prepared();
    if (found.pseudoFileSystem && found.id.device != folder.prepared().id.device)
        return false;
    // A folder reached a second time (through a link or a bind mount) would be searched
    // again and could lead back to itself for ever.
    return m_visited.insert(found.id).second;
}

Walk::Outcome Walk::searchFolder(ReadAhead &ahead, const ReadAhead::Folder &folder, const QString *parent)
{
    // Lets a host that searches on its window's thread repaint the window and show the
    // caption meanwhile. A search on a worker thread has no events of its own to process.
    if (const QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
    // The events just processed are where a user's stop usually comes from.
    if (m_stop.stop_requested())
        return Outcome::Abandoned;

    noteUndecodable(folder.prepared());
    for (const std::shared_ptr<ReadAhead::Folder> &next : folder.subfolders()) {
        const ReadAhead::Folder &sub = ahead.take(*next);
        // A stop may have cut this read short: its error is no failure to show.
        if (m_stop.stop_requested()) {
            ahead.drop(*next);
            return Outcome::Abandoned;
        }
        if (!enters(folder, sub)) {
            ahead.drop(*next);
            continue;
        }
        showCaption(folder.path());
        showCaption(sub.path());
        const Outcome outcome = searchFolder(ahead, sub, &folder.path());
        // Its listing is no longer needed; the walk keeps only those of the folders it is in.
        ahead.drop(*next);
        if (outcome == Outcome::Abandoned)
            return Outcome::Abandoned;
    }

    if (const QStringList &files = folder.prepared().files; !files.isEmpty()) {
        const ResultList::Added added =
            m_list.AddItems(std::span<const QString>(files.constData(), size_t(files.size())), m_stop);
        if (added.full) {
            m_messages.showMessage(kFullListMessage);
            return Outcome::Abandoned;
        }
        if (added.count < size_t(files.size()))
            return Outcome::Abandoned;
    }

    if (parent)
        showCaption(*parent);
    return Outcome::Finished;
}

} // namespace trawlex
