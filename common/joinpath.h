#pragma once

// Header-only and shared by the player and trawlex: one way to put a folder and a name
// together.

#include <QString>
#include <QStringView>

namespace tonvella {

// `folder`, the separator "/" unless the folder already ends in one (the root "/"),
// then `name`. An empty folder gives "/" and the name.
inline QString joinPath(QStringView folder, QStringView name)
{
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!folder.endsWith(u'/'))
        path.append(u'/');
    path.append(name);
    return path;
}

} // namespace tonvella
