#include "outside/desktop/realdocumentlauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace kiro {

QUrl RealDocumentLauncher::urlOf(const QString &target)
{
    // A path may contain ":" or "#", which a URL parser would misread.
    if (target.startsWith(QLatin1Char('/')) || QFileInfo::exists(target))
        return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    return QUrl(target, QUrl::TolerantMode);
}

bool RealDocumentLauncher::RunDocument(QWidget *owner, const QString &target)
{
    Q_UNUSED(owner)
    if (target.isEmpty())
        return false;
    const QUrl url = urlOf(target);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace kiro
