#pragma once

#include "interfaces/filedialog.h"

#include <QPointer>
#include <QStringList>

class QWidget;

namespace kiro {

// The shared file dialog as Qt's own file dialog (not the platform's, so the type list
// reads exactly as the filter gives it and the chosen type is always known).
class RealFileDialog final : public FileDialog {
public:
    // `owner` is the window the dialog is centred on and kept above; it may be null.
    // The whole program waits while the dialog is shown, with or without an owner.
    explicit RealFileDialog(QWidget *owner = nullptr);
    // The owner, for a dialog built before its window.
    void setOwner(QWidget *owner);

    // Qt's name filters for a filter of the form parseFilter() reads: each description
    // as given, its patterns appended in Qt's form (separated by spaces, "*.*" as "*" so
    // that names without a dot match too). Shown with QFileDialog::HideNameFilterDetails,
    // the list reads exactly as the filter gives it.
    static QStringList qtNameFilters(const QString &filter);

protected:
    std::optional<Choice> present(Mode mode) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace kiro
