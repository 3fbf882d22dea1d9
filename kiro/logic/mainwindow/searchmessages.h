#pragma once

#include "trawlex/messagesink.h"

namespace kiro {

class MessageBoxes;

// The file search's messages (a full result list, an unreadable subfolder) as message
// boxes of the main window: titled "Trawlex", the text as given, one OK button, no
// icon. Going through the window's message boxes keeps them owned by the window and
// visible to tests.
class SearchMessages final : public trawlex::MessageSink {
public:
    // `boxes` must outlive this object.
    explicit SearchMessages(MessageBoxes &boxes) : m_boxes(boxes) {}

    void showMessage(const QString &text) override;

private:
    MessageBoxes &m_boxes;
};

} // namespace kiro
