/*
 * Embeds a font chooser without buttons next to a colour button, with OK and Cancel of its own.
 * The chooser holds the font, while m_colour holds the colour and showColour() paints it on the
 * button after each change. choose() notes both values before running the dialog and puts them
 * back on cancel. m_setSize remembers the size last set from code, because the chooser would lose
 * its fraction.
 */
#include "windows/appearance/fontdialog.h"

#include "interfaces/colourchooser.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiro {

FontDialog::FontDialog(ColourChooser &colours, QWidget *parent)
    : QDialog(parent)
    , m_colours(colours)
{
    setWindowTitle(QStringLiteral("Font"));

    // Qt's font chooser, embedded as a plain widget so that colour and buttons sit
    // in the same window.
    m_fontChooser = new QFontDialog(this);
    m_fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_fontChooser->setWindowFlags(Qt::Widget);
    m_fontChooser->setSizeGripEnabled(false);
    // As a dialog of its own it would hide itself on Esc or Enter.
    m_fontChooser->installEventFilter(this);

    auto *colourBox = new QGroupBox(QStringLiteral("Colour"), this);
    auto *colourLabel = new QLabel(QStringLiteral("&Text colour:"), colourBox);
    m_colourButton = new QPushButton(colourBox);
    // Otherwise Enter with the focus on this button would open the colour chooser instead of
    // accepting the dialog.
    m_colourButton->setAutoDefault(false);
    m_colourButton->setIconSize(QSize(32, 14));
    colourLabel->setBuddy(m_colourButton);
    auto *colourRow = new QHBoxLayout(colourBox);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(m_colourButton);
    colourRow->addStretch();
    connect(m_colourButton, &QPushButton::clicked, this, &FontDialog::chooseColour);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fontChooser);
    layout->addWidget(colourBox);
    layout->addWidget(m_buttons);

    showColour();
}

QFont FontDialog::currentFont() const
{
    QFont font = m_fontChooser->currentFont();
    // With 10.5 set, qRound gives 11: a chooser still reporting 11 yields 10.5 again, while a
    // user's pick of 12 stands. A font set in pixels leaves m_setSize at -1 and skips this.
    if (m_setSize > 0 && font.pointSize() == qRound(m_setSize))
        font.setPointSizeF(m_setSize);
    return font;
}

void FontDialog::setCurrentFont(const QFont &font)
{
    m_setSize = font.pointSizeF();
    m_fontChooser->setCurrentFont(font);
}

void FontDialog::setColour(const QColor &colour)
{
    // Ignoring invalid colours keeps m_colour valid at all times.
    if (!colour.isValid())
        return;
    m_colour = colour;
    showColour();
}

bool FontDialog::choose()
{
    // Taken through currentFont(), so a fractional size is in the copy and setCurrentFont() can
    // restore it.
    const QFont heldFont = currentFont();
    const QColor heldColour = m_colour;
    if (exec() == QDialog::Accepted)
        return true;
    setCurrentFont(heldFont);
    setColour(heldColour);
    return false;
}

bool FontDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the chooser, and the whole dialog closes in its place.
    if (watched == m_fontChooser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FontDialog::chooseColour()
{
    if (const auto chosen = m_colours.chooseColour(this, m_colour))
        setColour(*chosen);
}

void FontDialog::showColour()
{
    QPixmap swatch(m_colourButton->iconSize());
    swatch.fill(m_colour);
    // A one-pixel outline reaches one pixel beyond its rectangle at the right and bottom, so the
    // rectangle is shrunk by one to stay inside the swatch.
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    m_colourButton->setIcon(QIcon(swatch));
    m_colourButton->setText(m_colour.name().toUpper());
    m_colourButton->setToolTip(QStringLiteral("Choose the text colour"));
}

} // namespace kiro
