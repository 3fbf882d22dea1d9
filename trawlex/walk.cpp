#include "walk.h"

#include "error.h"
#include "folderreader.h"
#include "messagesink.h"
#include "resultlist.h"
#include "statuscaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace trawlex {

namespace {

const QString kFullListMessage = QStringLiteral("You've filled the list box. Abandoning search...");

// Letters compare without regard to case; names that differ only in case (which Linux
// allows side by side) keep a fixed order.
bool nameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

QString folderPrefix(const QString &folder)
{
    const QChar separator = QDir::separator();
    return folder.endsWith(separator) ? folder : folder + separator;
}

} // namespace

Walk::Walk(ResultList &list, StatusCaption &caption, MessageSink &messages, FolderReader &reader,
           const PatternList &patterns)
    : m_list(list)
    , m_caption(caption)
    , m_messages(messages)
    , m_reader(reader)
    , m_patterns(patterns)
{
}

void Walk::run(const QString &startDir)
{
    const QString start = startDir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(startDir).absoluteFilePath());
    FolderListing listing;
    if (const int err = m_reader.readFolder(start, listing))
        throw Error::fromFolderErrno(err);
    m_visited.insert(listing.id);
    searchFolder(start, nullptr, listing);
    if (m_undecodable > 0) {
        m_messages.showMessage(QString::number(m_undecodable)
                               + QStringLiteral(" names were skipped: they are not valid UTF-8, so no path can "
                                                "reach them. The first: ")
                               + m_firstUndecodable);
    }
}

// Counts what the search would have entered or added, had its name been text.
void Walk::noteUndecodable(const QString &prefix, const FolderListing &listing)
{
    const auto note = [&](const QString &name) {
        if (m_undecodable++ == 0)
            m_firstUndecodable = prefix + name;
    };
    for (const QString &name : listing.undecodableFolders) {
        if (!name.startsWith(u'.'))
            note(name);
    }
    for (const QString &name : listing.undecodableFiles) {
        if (m_patterns.matches(name))
            note(name);
    }
}

void Walk::showCaption(const QString &folder)
{
    m_caption.setCaption(QStringLiteral("Searching ") + folder);
}

Walk::Outcome Walk::searchFolder(const QString &folder, const QString *parent, const FolderListing &listing)
{
    // Lets the host repaint its window and show the caption while the search runs.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();

    QStringList folders;
    folders.reserve(listing.folders.size());
    for (const QString &name : listing.folders) {
        if (!name.startsWith(u'.'))
            folders.append(name);
    }
    std::sort(folders.begin(), folders.end(), nameLess);

    const QString prefix = folderPrefix(folder);
    noteUndecodable(prefix, listing);
    for (qsizetype k = folders.size() - 1; k >= 0; --k) {
        const QString sub = prefix + folders.at(k);
        FolderListing subListing;
        if (const int err = m_reader.readFolder(sub, subListing)) {
            showCaption(folder);
            const Error error = Error::fromFolderErrno(err);
            m_messages.showMessage(error.description() + QStringLiteral(": ") + sub);
            // Only the unreadable folder is lost: its readable siblings and this
            // folder's own files are still searched.
            continue;
        }
        // A pseudo file system mounted here holds no user files, and some of them hold
        // endless or slow-to-read trees.
        if (subListing.pseudoFileSystem && subListing.id.device != listing.id.device)
            continue;
        // A folder reached a second time (through a link or a bind mount) would be
        // searched again and could lead back to itself for ever.
        if (!m_visited.insert(subListing.id).second)
            continue;
        showCaption(folder);
        showCaption(sub);
        if (searchFolder(sub, &folder, subListing) == Outcome::Abandoned)
            return Outcome::Abandoned;
    }

    QStringList files;
    for (const QString &name : listing.files) {
        if (m_patterns.matches(name))
            files.append(name);
    }
    std::sort(files.begin(), files.end(), nameLess);
    for (const QString &name : files) {
        if (!m_list.AddItem(prefix + name)) {
            m_messages.showMessage(kFullListMessage);
            return Outcome::Abandoned;
        }
    }

    if (parent)
        showCaption(*parent);
    return Outcome::Finished;
}

} // namespace trawlex
