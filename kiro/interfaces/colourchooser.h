#pragma once

#include <optional>

class QColor;
class QWidget;

namespace kiro {

// The colour chooser `Colour` of the font dialog and the background options. The real
// one is Qt's own colour dialog.
class ColourChooser {
public:
    virtual ~ColourChooser() = default;

    // Lets the user pick a colour over `owner`, starting at `start`. Returns the chosen
    // colour, always valid, or std::nullopt when the user cancels.
    virtual std::optional<QColor> chooseColour(QWidget *owner, const QColor &start) = 0;
};

} // namespace kiro
