/*
 * Shows one QMessageBox and turns the button pressed, or the dismissal, into an Answer. The call
 * returns only once the box is closed, so the box can live on the stack.
 */
#include "outside/desktop/realmessageboxes.h"

#include <QMessageBox>

namespace kiro {

MessageBoxes::Answer RealMessageBoxes::show(const QString &title, const QString &text,
                                            Buttons buttons, Icon icon)
{
    // The parent is a plain pointer, so it must be null or still alive whenever a box is shown.
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // exec() runs an event loop of its own, so timers and other events of the program are still
    // handled while the caller waits.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
    }
    // Closed without a button (Esc or the close box).
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    // The remaining sets, OkCancel, YesNoCancel and RetryCancel, each have a Cancel button, so
    // dismissing them counts as pressing it.
    default: return Answer::Cancel;
    }
}

} // namespace kiro
