#pragma once

#include <QString>

namespace kiro {

// Every message box the player shows goes through this seam, so tests can script the
// answers and record the boxes. The real one is a QMessageBox (outside/desktop/realmessageboxes.h).
class MessageBoxes {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~MessageBoxes() = default;

    // Shows a modal box with exactly this title, text, buttons and icon and returns the
    // button pressed. Closing the box without a button answers Cancel where there is
    // one, otherwise No, otherwise Ok.
    virtual Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) = 0;
};

} // namespace kiro
