#pragma once

#include <QString>
#include <QStringList>

namespace kiro {

// The picture of a folder among the names of its files: "cover", then "folder", then
// "front", each with the extension ".jpg", ".jpeg" or ".png" in that order of preference,
// letters in any case. Returns the name as it is in `fileNames`; empty when none fits.
// Among names that differ in case only, the first in `fileNames` wins.
QString folderArtName(const QStringList &fileNames);

} // namespace kiro
