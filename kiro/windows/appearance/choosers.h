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

// The classic filter in Qt's form: "Description (p1 p2);;...". A description that
// already names its patterns in brackets keeps them; "*.*" becomes "*", which also
// matches names without a dot.
QString qtFileFilter(const QString &classicFilter);

} // namespace kiro
