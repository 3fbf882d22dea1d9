/*
 * Funnels every search into the last SearchFile overload, which builds its patterns and walk on
 * the stack, so searches on one object share just the sink and any reader given at construction.
 */
#include "fs.h"

#include "messageboxsink.h"
#include "patternlist.h"
#include "posixfolderreader.h"
#include "walk.h"

#include "error.h"

#include <new>

namespace trawlex {

// m_ownMessages is declared before m_messages, so it is already set when get() reads it.
FS::FS()
    : m_ownMessages(std::make_unique<MessageBoxSink>())
    , m_messages(m_ownMessages.get())
{
}

FS::FS(MessageSink &messages)
    : m_messages(&messages)
{
}

FS::FS(MessageSink &messages, FolderReader &reader)
    : FS(messages, reader, ReadAheadOptions::none())
{
}

FS::FS(MessageSink &messages, FolderReader &reader, ReadAheadOptions options)
    : m_messages(&messages)
    , m_reader(&reader)
    , m_readAhead(options)
{
}

FS::~FS() = default;

void FS::SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl)
{
    // An empty stop token has no stop state, so this search runs to its end.
    SearchFile(List, StartDir, FilePattern, lbl, {});
}

void FS::SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl,
                    std::stop_token stop)
{
    SearchFile(List, StartDir, FilePattern, lbl, *m_messages, std::move(stop));
}

void FS::SearchFile(ResultList &List, const QString &StartDir, const QString &FilePattern, StatusCaption &lbl,
                    MessageSink &messages, std::stop_token stop)
{
    // A fresh reader per call: what it learns about mounted file systems may be stale by
    // the next search.
    try {
        PosixFolderReader ownReader;
        const PatternList patterns(FilePattern);
        // Declared last, so it is destroyed before the reader and patterns it was given.
        Walk walk(List, lbl, messages, m_reader ? *m_reader : ownReader, patterns, m_readAhead,
                  std::move(stop));
        walk.run(StartDir);
    } catch (const std::bad_alloc &) {
        // Unwinding has already destroyed the walk when this is thrown.
        throw Error(7, QStringLiteral("Out of memory"));
    }
}

} // namespace trawlex
