#pragma once

#include "trawlex/readaheadoptions.h"

#include <QString>

#include <memory>
#include <stop_token>

namespace trawlex {

class FolderReader;
class MessageSink;
class ResultList;
class StatusCaption;

// The recursive folder search. It keeps nothing from one search to the next.
class FS {
public:
    // Shows its messages as unowned message boxes and reads the real file system, folders
    // read ahead as ReadAheadOptions() says.
    FS();
    // Shows its messages through messages, which must outlive this object.
    explicit FS(MessageSink &messages);
    // Also reads folders through reader, which must outlive this object, on the caller's
    // thread alone, one at a time, in the order the walk reaches them.
    FS(MessageSink &messages, FolderReader &reader);
    // Reads folders through reader ahead of the walk as options say; reader must then
    // allow calls from several threads at once.
    FS(MessageSink &messages, FolderReader &reader, ReadAheadOptions options);
    ~FS();
    FS(const FS &) = delete;
    FS &operator=(const FS &) = delete;

    // Walks StartDir depth-first and appends, with List.AddItems (one call for each
    // folder's files, which by default adds them one by one with AddItem), the full path
    // of every regular file whose name matches the ";"-separated FilePattern (see
    // PatternList).
    //
    // Order: in each folder, first everything below its subfolders, taking the
    // subfolders from the last in name order to the first, then the folder's own
    // matching files in ascending name order (letters compared without regard to case).
    // Paths join folder and name with one separator; StartDir is made absolute and
    // loses any trailing separator (the root keeps its own).
    //
    // What is searched: subfolders and links to them, except folders whose names start
    // with "." (the start folder itself excepted), folders on pseudo file systems such
    // as proc or sysfs, and any folder already searched in this call (the same device
    // and inode), so links that form loops end. Files are regular files and links to
    // them, hidden ones included.
    //
    // Reading ahead changes none of this: List, lbl and the message sink are called on
    // the caller's thread only, in the order given here, and the search returns or
    // throws only once no thread of it runs any more.
    //
    // Progress: lbl gets "Searching " and a folder's path each time a subfolder is
    // entered or left; a start folder without subfolders leaves lbl untouched. Pending
    // events are processed once per folder while a QCoreApplication exists and the call
    // runs on its thread; a search called on any other thread processes no events.
    //
    // Names that are not valid UTF-8 reach no file through a path text: such subfolders
    // and matching files are skipped, and once the walk ends one message gives their
    // number and the first one's path ("<n> names were skipped: ...").
    //
    // Failures: when List refuses an entry, "You've filled the list box. Abandoning
    // search..." is shown once and the whole search ends; what was added stays. When a
    // subfolder cannot be read, its description and path are shown and that subfolder
    // is skipped; the search goes on with the rest. When StartDir cannot be read, throws
    // Error (76 "Path not found" for a missing folder) without showing anything and
    // without touching List or lbl. Memory that runs out, in the search or in List, lbl
    // or the message sink, throws Error 7 "Out of memory", ending the search with what
    // was added kept; std::bad_alloc never leaves the call. Any other exception thrown
    // by List, lbl or the message sink passes through unchanged, ending the search.
    void SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl);

    // As above, but ends soon once stop is requested, from another thread or from an
    // event the search processes: it looks at stop before each folder, each entry of a
    // folder being read (on its reading threads too) and each path it adds (or each
    // folder's files, for a list whose AddItems looks once). It then returns with what
    // was added kept, lbl as it last was, nothing more shown (not even the skipped
    // names) and nothing thrown for it; a search stopped before its start folder was
    // read adds nothing and throws nothing.
    void SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl,
                    std::stop_token stop);

    // As above, but shows this search's messages through messages instead of the sink
    // this object was made with; messages must outlive the call. A search run on a
    // worker thread passes a sink that hands each message on to the window's thread.
    void SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl,
                    MessageSink &messages, std::stop_token stop);

    // The sink this object was made with (its own message boxes for FS()); unchanged by
    // the calls that pass a sink of their own.
    MessageSink &messageSink() const { return *m_messages; }

private:
    std::unique_ptr<MessageSink> m_ownMessages;
    MessageSink *m_messages;
    FolderReader *m_reader = nullptr;
    ReadAheadOptions m_readAhead;
};

} // namespace trawlex
