#pragma once

#include "logic/playlist/playlist.h"

#include <QStringList>

// Every entry's name as the list shows it, in list order.
inline QStringList displays(const kiro::PlayList &list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.Display(i));
    return result;
}
