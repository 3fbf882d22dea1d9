#pragma once

#include "interfaces/colourchooser.h"

#include <QColor>
#include <QList>

namespace kiro::test {

// Answers every chooseColour with `answer` (std::nullopt is a cancelled chooser) and
// records where each one started.
class FakeColourChooser final : public ColourChooser {
public:
    std::optional<QColor> chooseColour(QWidget *, const QColor &start) override
    {
        starts.append(start);
        return answer;
    }

    std::optional<QColor> answer;
    QList<QColor> starts;
};

} // namespace kiro::test
