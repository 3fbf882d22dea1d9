/*
 * Answers the root MPRIS interface with fixed values, apart from the MIME types, which are split
 * out of one constant string, and hands its two commands on to the window object. Raise acts
 * within the call, while Quit only queues its work.
 */
#include "outside/mpris/mprisrootadaptor.h"

#include "outside/mprismimetypes.h"
#include "outside/mpris/mpriswindow.h"

#include <QTimer>
#include <QWidget>

namespace kiro {

MprisRootAdaptor::MprisRootAdaptor(MprisWindow &window, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_window(window)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Tonvella");
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QStringLiteral("tonvella");
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    // A trailing semicolon adds no empty type: "a;b;" gives two entries.
    return QString::fromLatin1(kDesktopMimeTypes).split(u';', Qt::SkipEmptyParts);
}

void MprisRootAdaptor::Raise()
{
    QWidget *window = m_window.shownWindow();
    // Clears the minimised bit alone, so a maximised or full-screen window comes back in that
    // state.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void MprisRootAdaptor::Quit()
{
    // Closing may end the event loop; queued, the reply leaves first.
    QTimer::singleShot(0, this, [this] { m_window.closeMainWindow(); });
}

} // namespace kiro
