#pragma once

#include <QSlider>

namespace kiro {

// The seek bar: a millisecond slider that moves as people expect of a media player. A
// left click on the groove jumps to the clicked point and goes on as a drag of the
// handle; Left and Right move 5 s, Page Up and Page Down 30 s, Home and End go to the ends.
class SeekSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kStepMs = 5000;
    static constexpr int kPageMs = 30000;

    explicit SeekSlider(QWidget *parent = nullptr);

    // The value under the horizontal widget position `x`, as the style lays out the
    // groove and the handle.
    int valueAt(int x) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace kiro
