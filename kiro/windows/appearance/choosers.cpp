#include "windows/appearance/choosers.h"

#include "interfaces/filedialog.h"

#include <QColorDialog>
#include <QFileDialog>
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

FileChooser standardFileChooser()
{
    return [](QWidget *owner, const QString &title, const QString &filter) {
        // The types read as the filter gives them, as in the main window's file dialog.
        return QFileDialog::getOpenFileName(owner, title, QString(),
                                            FileDialog::qtNameFilters(filter).join(QStringLiteral(";;")), nullptr,
                                            QFileDialog::HideNameFilterDetails);
    };
}

} // namespace kiro
