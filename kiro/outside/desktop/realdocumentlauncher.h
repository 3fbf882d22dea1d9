#pragma once

#include "interfaces/documentlauncher.h"

#include <QUrl>

namespace kiro {

// DocumentLauncher over QDesktopServices::openUrl (xdg-open and the desktop portal). A
// link whose scheme has no program on the desktop is refused without being handed on.
class RealDocumentLauncher final : public DocumentLauncher {
public:
    bool RunDocument(QWidget *owner, const QString &target) override;

    // The URL handed to the desktop for `target`: a local file URL for a path
    // (absolute or relative to the working folder), the text itself otherwise.
    static QUrl urlOf(const QString &target);

    // False when the desktop names no program for links of `scheme` ("mailto"); true
    // when it names one, or when that cannot be asked (xdg-mime absent or failing).
    static bool hasSchemeHandler(const QString &scheme);
};

} // namespace kiro
