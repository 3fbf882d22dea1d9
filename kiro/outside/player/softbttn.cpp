#include "outside/player/softbttn.h"

#include <QIcon>
#include <QResizeEvent>

#include <algorithm>

namespace kiro {

namespace {

// Room left around the picture so that the hover frame does not touch it.
constexpr int kPictureMargin = 2;
constexpr int kPreferredPicture = 24;
constexpr int kSmallestPicture = 8;

} // namespace

SoftBttn::SoftBttn(const QString &picture, QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Until the first resize event the widget's size is a placeholder, not its own.
    setIconSize(QSize(kPreferredPicture, kPreferredPicture));
    setPicture(picture);
}

void SoftBttn::setPicture(const QString &path)
{
    m_picture = path;
    setIcon(path.isEmpty() ? QIcon() : QIcon(path));
}

QSize SoftBttn::sizeHint() const
{
    // Fixed rather than derived from iconSize(), which itself follows the size.
    const int side = kPreferredPicture + 2 * kPictureMargin;
    return QSize(side, side);
}

QSize SoftBttn::minimumSizeHint() const
{
    const int side = kSmallestPicture + 2 * kPictureMargin;
    return QSize(side, side);
}

void SoftBttn::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    fitIcon();
}

void SoftBttn::fitIcon()
{
    const int side = std::max(kSmallestPicture, std::min(width(), height()) - 2 * kPictureMargin);
    setIconSize(QSize(side, side));
}

} // namespace kiro
