#pragma once

#include "logic/search/searchhistory.h"
#include "logic/search/searchtypes.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QScreen;
class QTreeWidget;
class QTreeWidgetItem;

namespace kiro {

class FolderChooser;
class MessageBoxes;
class FileTests;
class SettingsKeys;
class SettingsStore;
struct SearchState;

// What the search dialog works on. The references must outlive the dialog.
struct SearchDialogContext {
    SearchState &search;                 // the main window's `Exts` and `SDir`
    std::function<void()> Reload;        // the search run with AskQ true
    const FileTests &quellin;            // `FolderExists`
    SettingsStore &settings;             // "SearchPath" and the history
    const SettingsKeys &settingsKeys;    // the history keys that exist
    MessageBoxes &messages;              // the Clear history question
    FolderChooser &DirDlg;               // the "..." button
};

// The search dialog "Search": the file types to look for (`lvTypes`), the folder
// (`txtDL` with its history, "..." through the folder chooser), OK, Cancel and Clear
// history. Show it with exec(); it has no close button and Esc cancels.
//
// Opening: every row unchecked, `FTs` empty, the path text from "SearchPath" (the home
// folder when absent), the history from the store in alphabetical order, OK disabled.
// OK is enabled exactly while the path text names an existing folder and `FTs` is not
// empty.
//
// OK hides the dialog, sets `Exts` to `FTs` and `SDir` to the path text, runs Reload,
// then adds the path text to the history unless an entry is exactly equal (letter case
// counts), stores "SearchPath" and closes with Accepted. Cancel closes with Rejected
// and changes nothing but "SearchPath". Every close stores the path text as
// "SearchPath".
class frmOpts : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTypeRows = kSearchTypeRows;

    explicit frmOpts(const SearchDialogContext &context, QWidget *parent = nullptr);

    // The extensions of the checked rows from row 2 on, in row order, joined by ";".
    const QString &FTs() const { return m_FTs; }

public Q_SLOTS:
    // Stores the path text as "SearchPath", then closes as QDialog::done does.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's parts at their places in twips: the type list's frame, the search path
    // frame (the history box and "..."), and the buttons along the bottom.
    void buildTypesFrame();
    void buildPathFrame();
    void buildButtons();
    void buildTypes();
    // Fits the type list to `screen` (may be null) and centres the window on it.
    void placeOnScreen(const QScreen *screen);
    void fitTypeList(const QScreen *screen);
    // The controls' signals to their handlers, once the values are in.
    void connectControls();
    void loadHistory();
    void setPathText(const QString &path);
    void lvTypes_ItemCheck(QTreeWidgetItem *item, int column);
    void rebuildFTs();
    void applyOkRule();
    void dirchoose_Click();
    void cmdOK_Click();
    void cmdCH_Click();

    SearchDialogContext m_context;
    SearchHistory m_history;
    QString m_FTs;
    bool m_settingRows = false;

    QGroupBox *fraTypes = nullptr;
    QTreeWidget *lvTypes = nullptr;
    QGroupBox *fraDrvLttr = nullptr;
    QComboBox *txtDL = nullptr;
    QPushButton *dirchoose = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdCH = nullptr;
};

} // namespace kiro
