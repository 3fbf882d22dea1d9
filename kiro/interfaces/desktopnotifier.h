#pragma once

#include <QString>

namespace kiro {

// The desktop's notifications, as far as the player uses them: one notification of its
// own, replaced in place by the next. The real one talks to org.freedesktop.Notifications
// on the session bus (outside/nowplaying/); tests record the calls.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows `summary` and `body` with the picture file `imagePath` ("" for none) in place
    // of the notification shown before. Returns at once, on the GUI thread; without a
    // notification service nothing is shown and nothing is reported.
    virtual void notify(const QString &summary, const QString &body, const QString &imagePath) = 0;
};

} // namespace kiro
