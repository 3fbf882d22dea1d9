#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kiro {

class ColourChooser;
class FileDialog;
class ListLook;
class Quellin;
class SettingsStore;

// What the Background Options window works with. The references must outlive it.
struct BackgroundOptionsContext {
    ListLook &list;                 // the main window's list `LV`
    SettingsStore &settings;
    const Quellin &quellin;         // ColourFromName, FileExists, LoadPictureFile
    FileDialog &FLE;                // the main window's shared file dialog: the picture
    ColourChooser &colours;         // the colour chooser `Colour`
};

// The Background Options window: the list's background colour (sixteen named colours
// or any colour through the colour chooser) and a background picture, centred or
// tiled. Every choice shows on the list at once; the choices are saved when the window
// closes (its "&Close" button, Enter, Esc, or the main window closing it).
class frmBC : public QDialog {
    Q_OBJECT
public:
    // Row 16 of `lstColours`.
    static constexpr int kOtherRow = 16;

    // Opens the window: modeless, owned by `owner`, centred on the screen. When
    // `window` already holds an open window it is only brought forward and the store is
    // not read again. Returns the window, which deletes itself once closed (`window`
    // then becomes null).
    static frmBC *Open(QPointer<frmBC> &window, const BackgroundOptionsContext &context, QWidget *owner);

    // Builds the window and runs its opening steps (reads the store and applies the
    // stored colour row, picture and placement to the list); does not show it. With no
    // "BackColour" stored, the row is the named colour the list has now, or "Other..."
    // holding that colour, so the list keeps its colour.
    frmBC(const BackgroundOptionsContext &context, QWidget *owner);

    // True while the opening steps run.
    bool Loading() const { return m_loading; }
    // The background colour last applied through this window, saved as "OtherColour".
    int ChosenColour() const { return m_chosenColour; }
    // The colour chooser's start colour.
    int startColour() const { return m_startColour; }

    QListWidget *lstColours = nullptr;
    QLabel *lblPicture = nullptr;
    QLineEdit *txtPicture = nullptr;
    QPushButton *cmdPicture = nullptr;
    QCheckBox *chkTile = nullptr;
    QPushButton *Clse = nullptr;

public Q_SLOTS:
    // Esc: closes the window like "&Close", so that it saves.
    void reject() override;

protected:
    // Unload: saves "BackColour", "OtherColour", "BackgroundPicture" and "TilePicture"
    // in that order, once.
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    // The row of the named colour `value`, or the "Other..." row when none has it.
    int rowOfColour(int value) const;
    void Form_Unload();
    void lstColours_Click(int row);
    void txtPicture_Change();
    void cmdPicture_Click();
    void chkTile_Click();
    void Clse_Click();

    ListLook &m_list;
    SettingsStore &m_settings;
    const Quellin &m_quellin;
    FileDialog &m_FLE;
    ColourChooser &m_colours;

    bool m_loading = false;
    bool m_unloaded = false;
    int m_chosenColour = 0;
    int m_startColour = 0;
};

} // namespace kiro
