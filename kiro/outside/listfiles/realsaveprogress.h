#pragma once

#include "interfaces/durationprobe.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kiro {

// The progress of a duration list as a window-modal progress dialog over `owner`. It
// appears only when the save takes longer than a moment, and has no Cancel button.
class RealSaveProgress final : public SaveProgress {
public:
    explicit RealSaveProgress(QWidget *owner = nullptr);
    ~RealSaveProgress() override;
    // The window the dialog keeps modal; for a progress built before its window.
    void setOwner(QWidget *owner);

    void start(int total) override;
    void setDone(int done) override;
    void finish() override;

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace kiro
