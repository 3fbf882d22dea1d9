#include "windows/appearance/choosers.h"

#include <QColorDialog>
#include <QStringList>

namespace kiro {

ColourChooser standardColourChooser()
{
    return [](QWidget *owner, const QColor &start) -> std::optional<QColor> {
        // Qt's own dialog always shows the custom colours; a platform dialog might not.
        const QColor chosen = QColorDialog::getColor(start, owner, QString(), QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
}

} // namespace kiro
