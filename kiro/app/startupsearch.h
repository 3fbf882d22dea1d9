#pragma once

#include "logic/mainwindow/instancestart.h"
#include "logic/mainwindow/startup.h"
#include "logic/mainwindow/startupfile.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchahead.h"
#include "logic/searchfile/firstsearch.h"
#include "outside/instance/realpathfacts.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace kiro {

// The start-up search file's first search, set walking at once so that it runs while the
// toolkit and the window start: `arguments` is the command line without the program
// name. Null when it names media files (they are opened instead) or no search file.
// What the walk finds is shown only if the start-up step asks for that very search.
inline std::unique_ptr<SearchAhead> searchAheadFor(const QStringList &arguments)
{
    if (arguments.size() > 1
        && !decideInstanceStart(arguments, QDir::currentPath(), realPathFacts).files.isEmpty())
        return nullptr;
    const QString file = startupFileName(arguments);
    // A media file is opened, never read as a search file.
    if (file.isEmpty() || isMediaFileName(file))
        return nullptr;
    const std::optional<DescribedSearch> search = firstSearchOf(file);
    if (!search)
        return nullptr;
    return std::make_unique<SearchAhead>(*search, PlayListBuilder(ShowFolderAndFile));
}

} // namespace kiro
