#pragma once

#include "trawlex/messagesink.h"

class QWidget;

namespace trawlex {

// Shows each message as a modal QMessageBox titled "Trawlex", with an OK button and no
// icon, owned by parent (which may be null).
class MessageBoxSink final : public MessageSink {
public:
    explicit MessageBoxSink(QWidget *parent = nullptr) : m_parent(parent) {}

    // Blocks until the box is closed. Without a QApplication no box can exist, so the
    // text goes to standard error instead.
    void showMessage(const QString &text) override;

private:
    QWidget *m_parent;
};

} // namespace trawlex
