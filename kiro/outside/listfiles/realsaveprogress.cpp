/*
 * Shows the progress of a save and holds back input to the rest of the program meanwhile. start()
 * builds the dialog and puts an InputGuard on the application, setDone() moves the bar, and
 * finish() takes both down. A Cancel click only sets m_cancelled, which the saving code has to
 * poll through cancelled().
 */
#include "outside/listfiles/realsaveprogress.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWindow>

namespace kiro {

namespace {

// Lets the user's input reach `dialog` alone. The save runs inside an event loop that
// must deliver the Cancel click, and the dialog shows only after a moment: until then
// nothing else may start a command.
class InputGuard final : public QObject {
public:
    explicit InputGuard(QWidget *dialog) : m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets an event through, true swallows it. Once the dialog is gone
        // m_dialog is null and nothing is held back.
        if (!isUserInput(event->type()) || !m_dialog)
            return false;
        // The Cancel button's window() is the dialog, so its clicks pass.
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return widget->window() != m_dialog;
        // Native input reaches a QWindow before any widget. Until the dialog has a native window,
        // windowHandle() is null and every window's input is swallowed.
        if (auto *window = qobject_cast<QWindow *>(watched))
            return window != m_dialog->windowHandle();
        // Shortcuts go to actions and shortcut objects, none of them the dialog's.
        return event->type() == QEvent::Shortcut;
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Shortcut: case QEvent::Wheel:
        case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    QPointer<QWidget> m_dialog;
};

} // namespace

RealSaveProgress::RealSaveProgress(QWidget *owner)
    : m_owner(owner)
{
}

RealSaveProgress::~RealSaveProgress() = default;

void RealSaveProgress::setOwner(QWidget *owner)
{
    m_owner = owner;
}

void RealSaveProgress::start(int total)
{
    m_cancelled = false;
    m_dialog = std::make_unique<QProgressDialog>(m_owner);
    m_dialog->setWindowTitle(QStringLiteral("Reading Durations"));
    m_dialog->setLabelText(QStringLiteral("Reading durations..."));
    m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Reaching the total must neither hide nor reset the dialog; it stays until finish().
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, total);
    // Setting the minimum starts the clock against which the 500 ms are measured.
    m_dialog->setValue(0);
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] {
        m_cancelled = true;
        m_dialog->setLabelText(QStringLiteral("Cancelling..."));
    });
    m_inputGuard = std::make_unique<InputGuard>(m_dialog.get());
    // A filter on the application object sees events before their receivers do, whichever window
    // they belong to.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(m_inputGuard.get());
}

void RealSaveProgress::setDone(int done)
{
    if (!m_dialog || m_cancelled)
        return;
    m_dialog->setValue(done);
    m_dialog->setLabelText(QStringLiteral("Reading durations: %1 of %2 entries done")
                               .arg(done)
                               .arg(m_dialog->maximum()));
}

void RealSaveProgress::finish()
{
    // Destroying the guard also removes it from the application's filters. m_cancelled is kept, so
    // the outcome can still be read until the next start().
    m_inputGuard.reset();
    m_dialog.reset();
}

} // namespace kiro
