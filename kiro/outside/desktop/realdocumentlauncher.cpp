#include "outside/desktop/realdocumentlauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace kiro {

namespace {
constexpr int kQueryTimeoutMs = 3000;
} // namespace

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
    // xdg-open reports success once it has started, even when it then finds no program
    // for a scheme such as mailto: ask the desktop's table first.
    if (!url.isLocalFile() && !hasSchemeHandler(url.scheme()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool RealDocumentLauncher::hasSchemeHandler(const QString &scheme)
{
    if (scheme.isEmpty())
        return true;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // Without the tool, or when it does not answer, opening decides.
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(kQueryTimeoutMs);
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace kiro
