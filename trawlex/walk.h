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
    // message shown, when startDir cannot be read.
    void run(const QString &startDir);

private:
    enum class Outcome { Finished, Abandoned };

    Outcome searchFolder(const QString &folder, const QString *parent, const FolderListing &listing);
    void showCaption(const QString &folder);

    ResultList &m_list;
    StatusCaption &m_caption;
    MessageSink &m_messages;
    FolderReader &m_reader;
    const PatternList &m_patterns;
    std::unordered_set<FolderId> m_visited;
};

} // namespace trawlex
