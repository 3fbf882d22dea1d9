#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QDialogButtonBox;
class QFontDialog;
class QPushButton;

namespace kiro {

class ColourChooser;

// The main window's font dialog `FNT`: Qt's font chooser (face, style, size,
// strikeout, underline) with a text colour beside it, and OK and Cancel. It keeps its
// values between uses.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    // `colours` is asked when the user presses the colour button; it must outlive the
    // dialog.
    explicit FontDialog(ColourChooser &colours, QWidget *parent = nullptr);

    // The font chosen. Qt's chooser offers whole point sizes only: a fractional size
    // that was set and that the user left alone is kept as it was.
    QFont currentFont() const;
    void setCurrentFont(const QFont &font);

    // The text colour; always valid (black until set).
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    // Shows the dialog modally with the values it holds. OK: returns true and keeps the
    // user's choice. Cancel (or Esc, or closing it): returns false, and the dialog
    // holds again exactly the font and colour it held before.
    virtual bool choose();

    QPushButton *colourButton() const { return m_colourButton; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    QFontDialog *fontChooser() const { return m_fontChooser; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseColour();
    void showColour();

    ColourChooser &m_colours;
    QFontDialog *m_fontChooser = nullptr;
    QPushButton *m_colourButton = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QColor m_colour = Qt::black;
    double m_setSize = 0;
};

} // namespace kiro
