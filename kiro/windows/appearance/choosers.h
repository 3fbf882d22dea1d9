#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kiro {

// Asks the user for a colour, starting at `start`; std::nullopt when cancelled.
using ColourChooser = std::function<std::optional<QColor>(QWidget *owner, const QColor &start)>;

// Asks the user for a file to open under `title`, offering `filter` in the classic
// form "Description|patterns|Description|patterns" (patterns separated by ";");
// returns the full path, or an empty string when cancelled.
using FileChooser = std::function<QString(QWidget *owner, const QString &title, const QString &filter)>;

// Qt's colour dialog, fully expanded with the custom colours shown.
ColourChooser standardColourChooser();

} // namespace kiro
