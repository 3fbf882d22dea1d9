#pragma once

#include "interfaces/drivelist.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kiro {

class ListUndo;

class FolderChooser;
class MessageBoxes;
class PlayList;

// The add-many-files dialog: pick a drive and a folder, filter its files by media type,
// select any number of them and append them to the play list in one step. Modal; it
// closes only through its buttons (or Esc, which is Cancel). Nothing is remembered
// between openings.
class frmAddMany : public QDialog {
    Q_OBJECT
public:
    using Drive = DriveList::Drive;

    // The outside world of the dialog. The references must outlive the dialog.
    struct Context {
        PlayList &list;
        MessageBoxes &messages;
        FolderChooser &dirDlg;                    // `DirDlg`
        const DriveList &drives;                  // `drv`
        QString startFolder;                      // empty: the working folder
        ListUndo *undo = nullptr;                 // keeps the addition for Undo; may be null
    };

    // Builds the dialog at the start folder, its drive and type entry 0.
    explicit frmAddMany(const Context &context, QWidget *parent = nullptr);
    ~frmAddMany() override;


    // The type list: each entry's text and its pattern list, in order.
    struct FileType {
        QString text;
        QString patterns;
    };
    static const QList<FileType> &fileTypes();

    // The folder `fle` lists and `lblPath` shows.
    QString currentFolder() const { return m_folder; }

    // The handlers, public so the main window's tests can drive the dialog as a user does.
    // OK: with no files listed does nothing; otherwise appends the selected files in list
    // order, sorts the play list (also when nothing was selected) and closes with
    // Accepted; the main window sees the change in the list.
    void cmdOK_Click();
    // Closes with Rejected; nothing changes.
    void cmdCancel_Click();
    // "N&etwork...": the folder chooser at the network root; a chosen folder becomes
    // current, the drive list stays as it is. A cancelled chooser changes nothing.
    void cmdPath_Click();
    // A drive chosen by its index in `drv`: moves the folder list to its root, or shows
    // the "Cannot read drive " box (Retry tries again, Cancel sets the drive list back).
    void drv_Change(int index);
    // A type chosen by its index in `cmbType`: `fle` lists with its pattern list.
    void cmbType_Click(int index);
    // Makes `folder` current: `fol`, `fle` and `lblPath` follow.
    void setFolder(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window in twips, in the order the controls were placed: the file names and
    // their type on the left, the folders and drives in the middle, the buttons on the
    // right; then the controls' signals to their handlers.
    void buildWindow();
    void buildFilesColumn();
    void buildFoldersColumn();
    void buildButtons();
    void connectControls();
    // A label named `name` at (`left`, `top`) twips, as wide as its caption.
    QLabel *label(const char *name, const QString &caption, int left, int top);
    void fillDrives();
    void fillFolders();
    void fillFiles();
    int driveIndexOf(const QString &folder) const;
    void selectDriveOf(const QString &folder);
    void fol_Activated(QListWidgetItem *item);

    PlayList &m_list;
    ListUndo *m_undo;
    MessageBoxes &m_messages;
    FolderChooser &m_dirDlg;
    QList<Drive> m_drives;
    QString m_folder;
    QString m_patterns;

    QLabel *lblFNs = nullptr;
    QListWidget *fle = nullptr;
    QLabel *lblType = nullptr;
    QComboBox *cmbType = nullptr;
    QLabel *lblFolders = nullptr;
    QLabel *lblPath = nullptr;
    QListWidget *fol = nullptr;
    QLabel *lblDrives = nullptr;
    QComboBox *drv = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdPath = nullptr;
};

} // namespace kiro
