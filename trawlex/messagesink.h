#pragma once

#include <QString>

namespace trawlex {

// Where a search shows its messages to the user. The real form is MessageBoxSink;
// tests record the messages instead.
class MessageSink {
public:
    virtual ~MessageSink() = default;

    // Shows text to the user and returns once the user has acknowledged it.
    virtual void showMessage(const QString &text) = 0;
};

} // namespace trawlex
