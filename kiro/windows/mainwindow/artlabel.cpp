#include "windows/mainwindow/artlabel.h"

#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace kiro {

ArtLabel::ArtLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("art"));
    setFixedSize(kSide, kSide);
    setAlignment(Qt::AlignCenter);
}

void ArtLabel::showArt(const QString &file)
{
    m_file = file;
    render();
}

void ArtLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // A window moved to a screen of another pixel ratio draws the art again for it.
    if (!m_followsScreen && window()->windowHandle()) {
        m_followsScreen = true;
        connect(window()->windowHandle(), &QWindow::screenChanged, this, &ArtLabel::render);
    }
    render();
}

void ArtLabel::render()
{
    QImage image;
    if (!m_file.isEmpty()) {
        // The cached copies are small (a few hundred pixels): read here at once.
        QImageReader reader(m_file);
        image = reader.read();
    }
    if (image.isNull()) {
        clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize device = QSize(kSide, kSide) * ratio;
    QImage scaled = image.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    setPixmap(QPixmap::fromImage(scaled));
}

} // namespace kiro
