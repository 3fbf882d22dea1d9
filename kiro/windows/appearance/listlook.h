#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>

namespace kiro {

struct ListAppearance;

// The look of the play list view: font, text colour, background colour and a
// background picture drawn centred or tiled behind the entries. The picture is
// painted on the view's viewport before the entries, so it works with any item view
// without subclassing it; the object is a child of the view and dies with it.
class ListLook : public QObject {
    Q_OBJECT
public:
    // Takes charge of `view`'s look; `view` must not be null.
    explicit ListLook(QAbstractItemView *view);

    QAbstractItemView *view() const { return m_view; }

    // The view's font; setting it re-lays out the entries.
    QFont font() const;
    void setFont(const QFont &font);

    // The entries' text colour (the palette's Text role).
    QColor textColour() const;
    void setTextColour(const QColor &colour);

    // The colour behind the entries and the picture (the palette's Base role).
    QColor backColour() const;
    void setBackColour(const QColor &colour);

    // The picture behind the entries; a null image means none. Redraws the view.
    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void clearPicture() { setPicture(QImage()); }

    // True: the picture is repeated from the top left corner over the whole view;
    // false: it is drawn once, centred. Redraws the view.
    bool tiled() const { return m_tiled; }
    void setTiled(bool tiled);

    // Applies the stored look at start: font, then text colour and background colour
    // where stored, then the picture (standard picture loader only; a file it cannot
    // read gives no picture) and its placement. The display mode is not touched.
    void apply(const ListAppearance &look);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPicture();

    QPointer<QAbstractItemView> m_view;
    QImage m_picture;
    bool m_tiled = false;
};

} // namespace kiro
