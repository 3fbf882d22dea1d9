#include "outside/player/seekslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kiro {

SeekSlider::SeekSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setSingleStep(kStepMs);
    setPageStep(kPageMs);
    setFocusPolicy(Qt::StrongFocus);
}

int SeekSlider::valueAt(int x) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x - groove.x() - handle.width() / 2,
                                           span, option.upsideDown);
}

void SeekSlider::mousePressEvent(QMouseEvent *event)
{
    // Styles page towards a click on the groove; a player jumps there. Once the handle
    // sits under the pointer, the slider's own press takes it up as a drag.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const QPoint at = event->position().toPoint();
        if (!handle.contains(at))
            setValue(valueAt(at.x()));
    }
    QSlider::mousePressEvent(event);
}

} // namespace kiro
