#pragma once

#include "interfaces/messageboxes.h"

class QWidget;

namespace kiro {

// MessageBoxes as QMessageBox, modal to `parent` (which may be null).
class RealMessageBoxes final : public MessageBoxes {
public:
    explicit RealMessageBoxes(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override;

private:
    QWidget *m_parent;
};

} // namespace kiro
