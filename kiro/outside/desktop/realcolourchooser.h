#pragma once

#include "interfaces/colourchooser.h"

namespace kiro {

// Qt's colour dialog, fully expanded with the custom colours shown.
class RealColourChooser final : public ColourChooser {
public:
    std::optional<QColor> chooseColour(QWidget *owner, const QColor &start) override;
};

} // namespace kiro
