#include "outside/listfiles/realsaveprogress.h"

#include <QProgressDialog>

namespace kiro {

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
    m_dialog = std::make_unique<QProgressDialog>(m_owner);
    m_dialog->setWindowTitle(QStringLiteral("Save List"));
    m_dialog->setLabelText(QStringLiteral("Reading durations..."));
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, total);
    m_dialog->setValue(0);
}

void RealSaveProgress::setDone(int done)
{
    if (!m_dialog)
        return;
    m_dialog->setValue(done);
    m_dialog->setLabelText(QStringLiteral("Reading durations: %1 of %2 entries done")
                               .arg(done)
                               .arg(m_dialog->maximum()));
}

void RealSaveProgress::finish()
{
    m_dialog.reset();
}

} // namespace kiro
