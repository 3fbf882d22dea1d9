/*
 * Passes each search message on to the window's message boxes under a fixed title.
 */
#include "logic/mainwindow/searchmessages.h"

#include "interfaces/messageboxes.h"

namespace kiro {

void SearchMessages::showMessage(const QString &text)
{
    m_boxes.show(QStringLiteral("Trawlex"), text, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
}

} // namespace kiro
