#pragma once

#include <QString>
#include <QToolButton>

namespace kiro {

// The image button `SoftBttn`: a flat button that shows one picture scaled to its
// size. It offers a picture, an enabled state (a disabled button emits no clicked()),
// a tooltip and the click notification inherited from QAbstractButton; it makes no
// sound and takes no keyboard focus from the window.
class SoftBttn : public QToolButton {
    Q_OBJECT
public:
    // `picture` is an icon file or resource path such as ":/icons/play.svg"; "" shows
    // no picture.
    explicit SoftBttn(const QString &picture = QString(), QWidget *parent = nullptr);

    // Shows the picture in `path` (replacing the previous one); "" removes it.
    void setPicture(const QString &path);
    // The path last given to setPicture() or the constructor.
    QString picture() const { return m_picture; }

    // A square that holds a 24-pixel picture; the picture follows any other size given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitIcon();

    QString m_picture;
};

} // namespace kiro
