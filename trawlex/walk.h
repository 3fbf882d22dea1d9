#pragma once

#include "trawlex/folderid.h"
#include "trawlex/folderlisting.h"
#include "trawlex/patternlist.h"

#include <QString>

#include <unordered_set>

namespace trawlex {

class FolderReader;
class MessageSink;
class ResultList;
class StatusCaption;

// One search through a folder tree, from start to end; FS::SearchFile makes one per call.
class Walk {
public:
    Walk(ResultList &list, StatusCaption &caption, MessageSink &messages, FolderReader &reader,
         const PatternList &patterns);
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    // Searches startDir and everything below it. Throws Error, with nothing added and no
    // message shown, when startDir cannot be read. Folders and matching files whose
    // names are not valid UTF-8 are skipped, and one message at the end tells how many
    // and names the first.
    void run(const QString &startDir);

private:
    enum class Outcome { Finished, Abandoned };

    Outcome searchFolder(const QString &folder, const QString *parent, const FolderListing &listing);
    void showCaption(const QString &folder);
    void noteUndecodable(const QString &prefix, const FolderListing &listing);

    ResultList &m_list;
    StatusCaption &m_caption;
    MessageSink &m_messages;
    FolderReader &m_reader;
    const PatternList &m_patterns;
    std::unordered_set<FolderId> m_visited;
    qsizetype m_undecodable = 0;
    QString m_firstUndecodable;
};

} // namespace trawlex
