/*
 * Gives the main window its title when it is constructed.
 */
#include "frmmain.h"

namespace kiro {

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tonvella"));
}

} // namespace kiro
