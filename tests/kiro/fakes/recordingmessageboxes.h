#pragma once

#include "interfaces/messageboxes.h"

#include <QList>
#include <QString>

#include <functional>

namespace kiro::test {

// Records every box and answers from `answers` in order, then with Cancel.
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Box {
        QString title;
        QString text;
        Buttons buttons;
        Icon icon;
    };

    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        boxes.append({title, text, buttons, icon});
        if (onShow)
            onShow();
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }

    QList<Answer> answers;
    QList<Box> boxes;
    // Runs as each box shows, after it was recorded: what the user sees behind it.
    std::function<void()> onShow;
};

} // namespace kiro::test
