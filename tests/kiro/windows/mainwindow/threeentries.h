#pragma once

// Entries the main window tests add to the list: three files in three folders, their
// names in another order than their paths.
#include <QString>
#include <QStringList>

namespace kiro::test {

inline const QStringList kThree{QStringLiteral("/music/rock/one.mp3"), QStringLiteral("/music/jazz/two.mp3"),
                                QStringLiteral("/music/pop/three.mp3")};

} // namespace kiro::test
