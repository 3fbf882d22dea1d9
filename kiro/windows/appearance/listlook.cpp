/*
 * Changes an item view's look from outside, through its font and palette and an event filter on
 * its viewport. The setters store or forward a value and request a repaint; during that repaint
 * eventFilter() calls paintPicture() before the view draws its entries. apply() runs a whole
 * stored look through the same setters.
 */
#include "windows/appearance/listlook.h"

#include "windows/appearance/colourvalue.h"
#include "logic/appearance/listappearance.h"
#include "windows/appearance/pictureloader.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace kiro {

ListLook::ListLook(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    // The viewport paints its Base colour before the paint event reaches the filter,
    // and the view draws the entries after it: the picture lands between the two.
    view->viewport()->installEventFilter(this);
    // Scrolling shifts the viewport's pixels, which would drag the picture along.
    const auto redraw = [this] {
        // Without a picture the shifted pixels are already right, so the full repaint is skipped.
        if (m_view && !m_picture.isNull())
            m_view->viewport()->update();
    };
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, redraw);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, redraw);
}

QFont ListLook::font() const
{
    return m_view->font();
}

void ListLook::setFont(const QFont &font)
{
    m_view->setFont(font);
}

QColor ListLook::textColour() const
{
    return m_view->palette().color(QPalette::Active, QPalette::Text);
}

void ListLook::setTextColour(const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPalette palette = m_view->palette();
    // Set for all three groups, so the text keeps its colour when the window loses focus or is
    // disabled; textColour() can then read Active alone.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, colour);
    m_view->setPalette(palette);
}

QColor ListLook::backColour() const
{
    return m_view->palette().color(QPalette::Active, QPalette::Base);
}

void ListLook::setBackColour(const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPalette palette = m_view->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    m_view->setPalette(palette);
    m_view->viewport()->update();
}

void ListLook::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_view->viewport()->update();
}

void ListLook::setTiled(bool tiled)
{
    m_tiled = tiled;
    m_view->viewport()->update();
}

void ListLook::apply(const ListAppearance &look)
{
    // Starts from the view's font, so attributes the stored look does not cover stay as they are.
    QFont font = m_view->font();
    font.setBold(look.fontBold);
    font.setItalic(look.fontItalic);
    font.setFamily(look.fontName);
    font.setPointSizeF(look.fontSize);
    font.setStrikeOut(look.fontStrikethru);
    font.setUnderline(look.fontUnderline);
    setFont(font);
    if (look.textColour)
        setTextColour(colourFromValue(*look.textColour));
    if (look.backColour)
        setBackColour(colourFromValue(*look.backColour));
    // Called even for an empty path, which clears an earlier picture.
    setPicture(look.backgroundPicture.isEmpty() ? QImage() : loadStandardPicture(look.backgroundPicture));
    setTiled(look.tilePicture);
}

bool ListLook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_view && watched == m_view->viewport() && !m_picture.isNull())
        paintPicture();
    // The base filter returns false, so the paint event goes on to the view; returning true would
    // leave the entries undrawn.
    return QObject::eventFilter(watched, event);
}

void ListLook::paintPicture()
{
    QWidget *viewport = m_view->viewport();
    // This painter must end before the view opens its own on the same viewport, which it does when
    // the method returns.
    QPainter painter(viewport);
    const QRect area = viewport->rect();
    if (m_tiled) {
        painter.drawTiledPixmap(area, QPixmap::fromImage(m_picture));
        return;
    }
    // A 100 by 50 picture in a 400 by 300 viewport lands at (150, 125). A larger one gets a
    // negative corner and is cropped on both sides.
    QRect target(QPoint(0, 0), m_picture.size());
    target.moveCenter(area.center());
    painter.drawImage(target.topLeft(), m_picture);
}

} // namespace kiro
