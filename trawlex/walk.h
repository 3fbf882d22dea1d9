#pragma once

#include "trawlex/folderid.h"
#include "trawlex/patternlist.h"
#include "trawlex/readahead.h"
#include "trawlex/readaheadoptions.h"

#include <QString>

#include <stop_token>
#include <unordered_set>

namespace trawlex {

class FolderReader;
class MessageSink;
class ResultList;
class StatusCaption;

// One search through a folder tree, from start to end; FS::SearchFile makes one per call.
// Folders are read ahead as options say; everything the search shows and adds happens
// on the caller's thread, in walk order, exactly as if each folder were read the moment
// the walk reaches it.
class Walk {
public:
    // Once stop is requested the walk ends where it is, as FS::SearchFile says.
    Walk(ResultList &list, StatusCaption &caption, MessageSink &messages, FolderReader &reader,
         const PatternList &patterns, ReadAheadOptions options, std::stop_token stop = {});
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    // Searches startDir and everything below it. Throws Error, with nothing added and no
    // message shown, when startDir cannot be read. Folders and matching files whose
    // names are not valid UTF-8 are skipped, and one message at the end tells how many
    // and names the first. Returns (or throws) only once no thread of the search runs
    // any more. A stop ends it with what was added kept and nothing more shown; a stop
    // before the start folder was read also keeps the error from being thrown.
    void run(const QString &startDir);

private:
    enum class Outcome { Finished, Abandoned };

    Outcome searchFolder(ReadAhead &ahead, const ReadAhead::Folder &folder, const QString *parent);
    // Whether the walk enters sub, a subfolder of folder just read; shows the failure
    // when sub could not be read.
    bool enters(const ReadAhead::Folder &folder, const ReadAhead::Folder &sub);
    void showCaption(const QString &folder);
    void noteUndecodable(const PreparedFolder &folder);

    ResultList &m_list;
    StatusCaption &m_caption;
    MessageSink &m_messages;
    FolderReader &m_reader;
    const PatternList &m_patterns;
    const ReadAheadOptions m_options;
    const std::stop_token m_stop;
    std::unordered_set<FolderId> m_visited;
    qsizetype m_undecodable = 0;
    QString m_firstUndecodable;
};

} // namespace trawlex
