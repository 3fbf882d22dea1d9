/*
 * Qt stacks override cursors, so each begin() needs its own end() to restore the former pointer.
 */
#include "outside/desktop/realbusypointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace kiro {

void RealBusyPointer::begin()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void RealBusyPointer::end()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace kiro
