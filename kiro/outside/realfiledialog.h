#pragma once

#include "filedialog.h"

#include <QPointer>
#include <QStringList>

class QWidget;

namespace kiro {

// The shared file dialog as Qt's own file dialog (not the platform's, so the type list
// reads exactly as the filter gives it and the chosen type is always known).
class RealFileDialog final : public FileDialog {
public:
    // `owner` is the window the dialog is modal to; it may be null.
    explicit RealFileDialog(QWidget *owner = nullptr);

    // Qt's name filters for a filter of the form "description|patterns|...": each
    // description shown as given, its patterns appended in Qt's form (separated by
    // spaces, "*.*" as "*" so that names without a dot match too) and hidden from view.
    static QStringList qtNameFilters(const QString &filter);

protected:
    std::optional<Choice> present(Mode mode) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace kiro
