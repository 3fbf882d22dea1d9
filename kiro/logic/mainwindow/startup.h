#pragma once

#include <QString>
#include <QStringList>

namespace kiro {

// The help file in `programFolder`: the folder, the separator unless the folder already
// ends in one (the root "/"), then "kiro.chm". An empty folder gives "kiro.chm".
QString helpFilePath(const QString &programFolder);

// The start-up file named by the command line `arguments` (program name excluded): the
// arguments joined by single spaces, then every double quote removed. May be empty.
QString startupFileName(const QStringList &arguments);

} // namespace kiro
