#pragma once

#include "interfaces/documentlauncher.h"

#include <QUrl>

namespace kiro {

// DocumentLauncher over QDesktopServices::openUrl (xdg-open and the desktop portal).
class RealDocumentLauncher final : public DocumentLauncher {
public:
    bool RunDocument(QWidget *owner, const QString &target) override;

    // The URL handed to the desktop for `target`: a local file URL for a path
    // (absolute or relative to the working folder), the text itself otherwise.
    static QUrl urlOf(const QString &target);
};

} // namespace kiro
