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

// A colour value (red + 256 * green + 65536 * blue) as red, green and blue; false, with
// the outputs untouched, when `value` is outside 0..0xFFFFFF.
bool colourComponents(int value, int *red, int *green, int *blue);

} // namespace kiro
