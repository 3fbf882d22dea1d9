#pragma once

#include "interfaces/durationprobe.h"

#include <QPointer>
#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

namespace kiro {

// The progress of a duration list as a window-modal progress dialog over `owner`,
// titled "Reading Durations", with a Cancel button (Esc too). It appears only when the
// save takes longer than a moment; from the start of a save to its end every other
// window of the program ignores the user's input, as if the dialog were already up.
class RealSaveProgress final : public SaveProgress {
public:
    explicit RealSaveProgress(QWidget *owner = nullptr);
    ~RealSaveProgress() override;
    // The window the dialog keeps modal; for a progress built before its window.
    void setOwner(QWidget *owner);

    void start(int total) override;
    void setDone(int done) override;
    void finish() override;
    bool cancellable() const override { return true; }
    bool cancelled() const override { return m_cancelled; }

private:
    QPointer<QWidget> m_owner;
    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<QObject> m_inputGuard;
    bool m_cancelled = false;
};

} // namespace kiro
