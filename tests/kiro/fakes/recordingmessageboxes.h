#pragma once

#include "interfaces/messageboxes.h"

#include <QList>
#include <QString>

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
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }

    QList<Answer> answers;
    QList<Box> boxes;
};

} // namespace kiro::test
