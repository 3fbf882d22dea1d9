/*
 * Shows each choice of background colour, picture and tiling on the list as soon as it is made.
 * The constructor builds the controls, has Form_Load() put the stored settings through the
 * handlers that later serve the user, and only then connects the signals. The handlers change the
 * list and keep the colour in m_chosenColour and m_startColour. Nothing reaches the store until
 * closeEvent() calls Form_Unload(), so a way of closing has to go through close() to save.
 */
#include "windows/appearance/frmbc.h"

#include "windows/appearance/colourvalue.h"
#include "windows/appearance/listlook.h"
#include "interfaces/colourchooser.h"
#include "interfaces/filedialog.h"
#include "interfaces/quellin.h"
#include "interfaces/settingsstore.h"
#include "logic/settings/storedsettings.h"
#include "windows/appearance/pictureloader.h"
#include "windows/layout/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace kiro {

namespace {

// The position of a name is the number saved as "BackColour", so reordering would give stored rows
// another colour, and "Other..." has to stay at index kOtherRow. Red, for example, is index 9 and
// is saved as "9".
const char *const kColourNames[] = {
    "Black", "Maroon", "Green", "Olive", "Navy",    "Purple", "Teal", "Grey",     "Silver",
    "Red",   "Lime",   "Yellow", "Blue", "Fuchsia", "Aqua",   "White", "Other...",
};

const QString kPictureTitle = QStringLiteral("Choose a Picture File");
const QString kPictureFilter = QStringLiteral(
    "Pictures (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.wmf;*.emf;*.ico;*.cur)"
    "|*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.wmf;*.emf;*.ico;*.cur|All files (*.*)|*.*");

// A stored number the window can use, or nothing: then the opening falls back to Black.
// An absent key reads as 0.
std::optional<int> storedNumber(const SettingsStore &store, const QString &key, int low, int high)
{
    return stored::wholeNumberIn(store.GetSetting(stored::kSection, key, QStringLiteral("0")), low, high);
}


} // namespace

frmBC *frmBC::Open(QPointer<frmBC> &window, const BackgroundOptionsContext &context, QWidget *owner)
{
    // The pointer is null before the first opening and again once a closed window has been
    // deleted; either way a new window reads the store afresh.
    if (!window) {
        window = new frmBC(context, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frmBC::frmBC(const BackgroundOptionsContext &context, QWidget *owner)
    : QDialog(owner)
    , m_list(context.list)
    , m_settings(context.settings)
    , m_quellin(context.quellin)
    , m_FLE(context.FLE)
    , m_colours(context.colours)
{
    setWindowTitle(QStringLiteral("Background Options"));
    // Fixed border with a caption only: no minimise, maximise, system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    lstColours = new QListWidget(this);
    for (const char *name : kColourNames)
        lstColours->addItem(QString::fromLatin1(name));
    lstColours->setSelectionMode(QAbstractItemView::SingleSelection);
    lstColours->setMinimumSize(px(5655), px(3375));

    lblPicture = new QLabel(QStringLiteral("&Background picture:"), this);
    txtPicture = new QLineEdit(this);
    lblPicture->setBuddy(txtPicture);
    cmdPicture = new QPushButton(QStringLiteral("..."), this);
    // QDialog lets a focused auto-default button take Enter from the default one; with this off,
    // Enter still goes to "&Close".
    cmdPicture->setAutoDefault(false);
    cmdPicture->setFixedWidth(std::max(px(375), cmdPicture->sizeHint().height()));
    chkTile = new QCheckBox(QStringLiteral("&Tile picture"), this);
    Clse = new QPushButton(QStringLiteral("&Close"), this);
    Clse->setDefault(true);
    Clse->setMinimumWidth(px(2175));

    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(txtPicture);
    pictureRow->addWidget(cmdPicture);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(Clse);
    closeRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(120), px(120), px(120), px(120));
    layout->addWidget(lstColours, 1);
    layout->addWidget(lblPicture);
    layout->addLayout(pictureRow);
    layout->addWidget(chkTile);
    layout->addLayout(closeRow);

    Form_Load();

    connect(lstColours, &QListWidget::currentRowChanged, this, &frmBC::lstColours_Click);
    // textChanged also fires when cmdPicture_Click() sets the text, so typed and chosen paths load
    // the same way.
    connect(txtPicture, &QLineEdit::textChanged, this, &frmBC::txtPicture_Change);
    connect(chkTile, &QCheckBox::toggled, this, &frmBC::chkTile_Click);
    connect(cmdPicture, &QPushButton::clicked, this, &frmBC::cmdPicture_Click);
    connect(Clse, &QPushButton::clicked, this, &frmBC::Clse_Click);

    setFixedSize(layout->sizeHint().expandedTo(QSize(px(5895), px(5055))));
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Row, tiling and other colour form a chain: each is read only when the one before it was usable.
// A break leaves `other` empty and ends at row 0, Black, whatever row was applied before. With
// "BackColour" stored as "20", outside 0..16, the row is empty, the other two are not read and
// Black is chosen; the picture, applied first, stays.
void frmBC::Form_Load()
{
    m_loading = true;
    // The handlers are wired only after loading, so each opening step runs its
    // handler explicitly, also when a control already holds the stored value.
    txtPicture->setText(m_settings.GetSetting(stored::kSection, stored::kBackgroundPicture));
    txtPicture_Change();

    // With no colour stored yet, the row is the list's present colour, so opening and
    // closing the window leaves the list as it was.
    const bool colourStored = m_settings.HasSetting(stored::kSection, stored::kBackColour);
    const int present = valueOfColour(m_list.backColour());
    const auto row = colourStored ? storedNumber(m_settings, stored::kBackColour, 0, kOtherRow)
                                  : std::optional<int>(rowOfColour(present));
    const auto tile = row ? stored::windowTiles(m_settings.GetSetting(stored::kSection, stored::kTilePicture,
                                                                      QStringLiteral("0")))
                          : std::nullopt;
    const auto other = tile ? storedNumber(m_settings, stored::kOtherColour, 0, 0xFFFFFF) : std::nullopt;

    if (row) {
        lstColours->setCurrentRow(*row);
        lstColours_Click(*row);
    }
    if (tile) {
        chkTile->setChecked(*tile);
        chkTile_Click();
    }
    if (other) {
        m_startColour = colourStored ? *other : present;
        // A named row has already set m_chosenColour in lstColours_Click(); the "Other..." row
        // returned early there, so its colour is filled in here.
        if (*row == kOtherRow)
            m_chosenColour = m_startColour;
    } else {
        lstColours->setCurrentRow(0);
        lstColours_Click(0);
    }
    m_loading = false;
}

// Matches through ColourFromName(), which the row handler uses too, so a row found here gives the
// same colour back. The loop ends before "Other...", which names no colour.
int frmBC::rowOfColour(int value) const
{
    for (int row = 0; row < kOtherRow; ++row) {
        if (m_quellin.ColourFromName(lstColours->item(row)->text()) == value)
            return row;
    }
    return kOtherRow;
}

// A named row sets both colour members, so a later "Other..." opens the chooser at that colour. A
// row of -1 means that no row is current.
void frmBC::lstColours_Click(int row)
{
    if (row < 0 || row > kOtherRow)
        return;
    if (row < kOtherRow) {
        const int value = m_quellin.ColourFromName(lstColours->item(row)->text());
        const QColor colour = colourFromValue(value);
        if (!colour.isValid())
            return;
        m_list.setBackColour(colour);
        m_chosenColour = value;
        m_startColour = value;
        return;
    }
    // Loading a stored "Other..." row must not open the colour chooser.
    if (m_loading)
        return;
    const auto chosen = m_colours.chooseColour(this, colourFromValue(m_startColour));
    // Cancelling leaves the row on "Other..." but keeps the list's colour and m_chosenColour.
    // After Red, "Other..." and Cancel, closing saves row 16 with Red's value, which still matches
    // the list.
    if (!chosen || !chosen->isValid())
        return;
    m_list.setBackColour(*chosen);
    m_chosenColour = valueOfColour(*chosen);
    m_startColour = m_chosenColour;
}

void frmBC::txtPicture_Change()
{
    m_list.clearPicture();
    m_list.setPicture(loadBackgroundPicture(txtPicture->text(), m_quellin));
}

void frmBC::chkTile_Click()
{
    m_list.setTiled(chkTile->isChecked());
}

void frmBC::cmdPicture_Click()
{
    const QString path = m_FLE.askOpen(kPictureTitle, kPictureFilter).value_or(QString());
    if (!path.isEmpty())
        txtPicture->setText(path);
}

void frmBC::Clse_Click()
{
    close();
}

// QDialog's own reject() hides the dialog without a close event, so closeEvent() would not run and
// the choices would be lost.
void frmBC::reject()
{
    close();
}

void frmBC::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmBC::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // "BackColour" gets the row number and "OtherColour" the colour value, for named rows too.
    // Form_Load() needs both, as row 16 alone does not tell its colour.
    m_settings.SaveSetting(stored::kSection, stored::kBackColour, QString::number(lstColours->currentRow()));
    m_settings.SaveSetting(stored::kSection, stored::kOtherColour, QString::number(m_chosenColour));
    m_settings.SaveSetting(stored::kSection, stored::kBackgroundPicture, txtPicture->text());
    m_settings.SaveSetting(stored::kSection, stored::kTilePicture, chkTile->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kiro
