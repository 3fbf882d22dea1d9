#include "outside/desktop/realcolourchooser.h"

#include <QColorDialog>

namespace kiro {

std::optional<QColor> RealColourChooser::chooseColour(QWidget *owner, const QColor &start)
{
    // Qt's own dialog always shows the custom colours; a platform dialog might not.
    const QColor chosen = QColorDialog::getColor(start, owner, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace kiro
