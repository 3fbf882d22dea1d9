#pragma once

#include <QString>

class QWidget;

namespace kiro {

// The document launcher `RunDoc`: hands a document or a link to the desktop, which
// opens it with the program registered for it. The real one is
// outside/desktop/realdocumentlauncher.h.
class DocumentLauncher {
public:
    virtual ~DocumentLauncher() = default;

    // Opens `target`, a URL with a scheme ("mailto:...", "https://...") or a local
    // file path, on behalf of `owner` (may be null). Returns true when the desktop took
    // it; nothing is shown on failure, and callers may ignore the result.
    virtual bool RunDocument(QWidget *owner, const QString &target) = 0;
};

} // namespace kiro
