/*
 * Lets the user walk through folders and append the selected files of one of them to the play
 * list. Each move goes through setFolder(), which stores the folder and refills both lists, while
 * a new type refills the files only. The drives are read once, at construction, and their
 * positions are the rows of the drive box, so the two must stay in step. OK turns the selected
 * rows into full paths and hands them over in one call, through the undo object when there is one
 * and straight to the list otherwise.
 */
#include "windows/search/frmaddmany.h"

#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "interfaces/folderchooser.h"
#include "interfaces/messageboxes.h"
#include "logic/playlist/playlist.h"
#include "trawlex/patternlist.h"

#include "common/joinpath.h"
#include "logic/listfiles/listundo.h"
#include "common/pseudofilesystems.h"
#include "windows/layout/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace kiro {

namespace {

// The length test keeps the root: "/" stays "/", while "/music//" becomes "/music". The prefix
// test in driveIndexOf() and the comparison in fol_Activated() count on this form.
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Listing a folder takes read permission and entering it takes execute permission, so both are
// asked for; a missing path already fails at isDir(). Each call builds a new QFileInfo, which
// carries no cached result, so a Retry in drv_Change() looks at the disk again.
bool canRead(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

frmAddMany::frmAddMany(const Context &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_list(context.list)
    , m_undo(context.undo)
    , m_messages(context.messages)
    , m_dirDlg(context.dirDlg)
    , m_drives(context.drives.drives())
{
    // The controls must exist before they are filled, and the drives before one can be selected.
    // setFolder() lists the files while m_patterns is still empty; the last call sets the patterns
    // of type 0 and lists them again.
    buildWindow();
    fillDrives();
    setFolder(context.startFolder.isEmpty() ? QDir::currentPath() : context.startFolder);
    selectDriveOf(m_folder);
    cmbType->setCurrentIndex(0);
    // Setting the index from code does not emit activated(), so the handler is called by hand.
    cmbType_Click(0);
}

frmAddMany::~frmAddMany() = default;

// Built on the first call and then shared. A row of cmbType is an index into this list, so the
// order must not change between filling the box and handling a choice.
const QList<frmAddMany::FileType> &frmAddMany::fileTypes()
{
    // The same media types, in the same order, as Add file's filter.
    static const QList<FileType> types = [] {
        QList<FileType> list;
        for (const FileDialog::FileType &type : FileDialog::parseFilter(ListFileFormat::mediaFilter()))
            list.append({type.description, type.patterns.join(QLatin1Char(';'))});
        return list;
    }();
    return types;
}

void frmAddMany::buildWindow()
{
    setWindowTitle(QStringLiteral("Add Many Files"));
    setFixedSize(px(8295), px(4815));
    buildFilesColumn();
    buildFoldersColumn();
    buildButtons();
    connectControls();
}

QLabel *frmAddMany::label(const char *name, const QString &caption, int left, int top)
{
    auto *l = new QLabel(caption, this);
    l->setObjectName(QLatin1String(name));
    l->move(px(left), px(top));
    l->adjustSize();
    return l;
}

void frmAddMany::buildFilesColumn()
{
    lblFNs = label("lblFNs", QStringLiteral("File &names:"), 120, 120);
    fle = new QListWidget(this);
    fle->setObjectName(QStringLiteral("fle"));
    fle->setGeometry(twipRect(120, 360, 3375, 3600));
    fle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lblFNs->setBuddy(fle);

    lblType = label("lblType", QStringLiteral("List files of &type:"), 120, 4080);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setGeometry(twipRect(120, 4320, 3375, 315));
    cmbType->setEditable(false);
    for (const FileType &type : fileTypes())
        cmbType->addItem(type.text);
    lblType->setBuddy(cmbType);
}

void frmAddMany::buildFoldersColumn()
{
    lblFolders = label("lblFolders", QStringLiteral("&Folders:"), 3600, 120);
    lblPath = label("lblPath", QString(), 3600, 480);
    fol = new QListWidget(this);
    fol->setObjectName(QStringLiteral("fol"));
    fol->setGeometry(twipRect(3600, 840, 3375, 3015));
    fol->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter() see the keys before the list does.
    fol->installEventFilter(this);
    lblFolders->setBuddy(fol);

    lblDrives = label("lblDrives", QStringLiteral("Dri&ves:"), 3600, 4080);
    drv = new QComboBox(this);
    drv->setObjectName(QStringLiteral("drv"));
    drv->setGeometry(twipRect(3600, 4320, 3375, 315));
    lblDrives->setBuddy(drv);
}

void frmAddMany::buildButtons()
{
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipRect(7080, 120, 1095, 375));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipRect(7080, 600, 1095, 375));
    // A button with auto-default would take over the default role from OK while it has the focus.
    cmdCancel->setAutoDefault(false);
    cmdPath = new QPushButton(QStringLiteral("N&etwork..."), this);
    cmdPath->setObjectName(QStringLiteral("cmdPath"));
    cmdPath->setGeometry(twipRect(7080, 1080, 1095, 375));
    cmdPath->setAutoDefault(false);
}

void frmAddMany::connectControls()
{
    connect(cmdOK, &QPushButton::clicked, this, &frmAddMany::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddMany::cmdCancel_Click);
    connect(cmdPath, &QPushButton::clicked, this, &frmAddMany::cmdPath_Click);
    // activated() comes from the user's choice alone, also when the entry was already current.
    // Picking the same drive again therefore returns to its root, and selectDriveOf() does not run
    // the handler.
    connect(cmbType, &QComboBox::activated, this, &frmAddMany::cmbType_Click);
    connect(drv, &QComboBox::activated, this, &frmAddMany::drv_Change);
    connect(fol, &QListWidget::itemActivated, this, &frmAddMany::fol_Activated);
}

void frmAddMany::fillDrives()
{
    const QSignalBlocker block(drv);
    drv->clear();
    for (const Drive &drive : m_drives)
        drv->addItem(drive.name, drive.rootPath);
}

int frmAddMany::driveIndexOf(const QString &folder) const
{
    // The drive whose root is the longest leading part of the folder.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_drives.size(); ++i) {
        const QString root = withoutTrailingSeparator(m_drives.at(i).rootPath);
        // The added separator makes whole folder names match: "/media/disk" holds "/media/disk/a"
        // but not "/media/disk2". Of "/" (length 1) and "/media/disk" (length 11) the second wins;
        // between equal roots the first stays.
        const bool inside = root == QLatin1String("/") || folder == root
            || folder.startsWith(root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void frmAddMany::selectDriveOf(const QString &folder)
{
    const QSignalBlocker block(drv);
    // When no drive holds the folder the index is -1, which leaves the box without a choice.
    drv->setCurrentIndex(driveIndexOf(folder));
}

// Leaves the drive box alone; a caller that wants it to follow calls selectDriveOf() with m_folder
// afterwards. The folder is not tested here: one that cannot be listed gives no subfolders and no
// files.
void frmAddMany::setFolder(const QString &folder)
{
    m_folder = withoutTrailingSeparator(folder);
    lblPath->setText(m_folder);
    // No layout manages the window, so the label has to be resized to its new text here.
    lblPath->adjustSize();
    fillFolders();
    fillFiles();
}

void frmAddMany::fillFolders()
{
    // Deletes the old items, so a pointer to one of them is dead after this call.
    fol->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QString indentUnit = QStringLiteral("  ");

    // The folders above the current one, from the root down, then the current one. A
    // network path keeps its two leading separators.
    const qsizetype rootLength = m_folder.startsWith(QLatin1String("//")) ? 2 : m_folder.startsWith(QLatin1Char('/')) ? 1 : 0;
    // For "/home/music" the root length is 1: the row "/" comes first, then "home" indented by one
    // unit and "music" by two, and the subfolders get three. A path without a leading separator
    // has no root row and starts at depth 0.
    QString path = m_folder.left(rootLength);
    int depth = 0;
    if (!path.isEmpty()) {
        auto *root = new QListWidgetItem(open, path, fol);
        root->setData(Qt::UserRole, path);
        ++depth;
    }
    for (const QString &part : m_folder.mid(rootLength).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = path.isEmpty() ? part : tonvella::joinPath(path, part);
        auto *item = new QListWidgetItem(open, indentUnit.repeated(depth) + part, fol);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // The last row so far is the current folder, so it has to be taken before the subfolders are
    // added.
    QListWidgetItem *current = fol->count() > 0 ? fol->item(fol->count() - 1) : nullptr;

    // The folders below it.
    const QStringList children =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(closed, indentUnit.repeated(depth) + child, fol);
        item->setData(Qt::UserRole, tonvella::joinPath(m_folder, child));
    }
    // Selecting the current folder keeps it in view and makes Enter on it do nothing, since
    // fol_Activated() skips the folder already shown.
    if (current)
        fol->setCurrentItem(current);
}

// Reads the folder anew each time, which also drops the selection. Hidden files are listed,
// whereas fillFolders() leaves hidden subfolders out.
void frmAddMany::fillFiles()
{
    fle->clear();
    const trawlex::PatternList patterns(m_patterns);
    const QStringList names =
        QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        if (patterns.matches(name))
            fle->addItem(name);
    }
}

void frmAddMany::cmbType_Click(int index)
{
    if (index < 0 || index >= fileTypes().size())
        return;
    m_patterns = fileTypes().at(index).patterns;
    fillFiles();
}

void frmAddMany::drv_Change(int index)
{
    if (index < 0 || index >= m_drives.size())
        return;
    const Drive drive = m_drives.at(index);
    // Repeats until the root can be read or the user gives up. Nothing is changed before the test
    // succeeds, so after a cancel m_folder still names the old folder and the box can be set back
    // from it.
    for (;;) {
        if (canRead(drive.rootPath)) {
            setFolder(drive.rootPath);
            selectDriveOf(m_folder);
            return;
        }
        const MessageBoxes::Answer answer = m_messages.show(
            QStringLiteral("Open"),
            QStringLiteral("Cannot read drive ") + drive.name
                + QStringLiteral("\r\nMake sure that the drive door is closed and that the disk is formatted and "
                                 "free of errors."),
            MessageBoxes::Buttons::RetryCancel, MessageBoxes::Icon::Exclamation);
        if (answer != MessageBoxes::Answer::Retry) {
            selectDriveOf(m_folder);
            return;
        }
    }
}

void frmAddMany::fol_Activated(QListWidgetItem *item)
{
    if (!item)
        return;
    // The path is copied out first because setFolder() deletes the item it came from.
    const QString folder = item->data(Qt::UserRole).toString();
    if (!folder.isEmpty() && folder != m_folder)
        setFolder(folder);
}

bool frmAddMany::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the folder list opens the folder; it must not also press OK.
    if (watched == fol && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fol_Activated(fol->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAddMany::cmdPath_Click()
{
    const QString chosen =
        m_dirDlg.BrowseFolder(this, QStringLiteral("&Choose a network path:"), FolderChooser::Network);
    // An empty answer means that no folder was chosen.
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void frmAddMany::cmdOK_Click()
{
    if (fle->count() == 0)
        return;
    const QString base = lblPath->text();
    QStringList paths;
    // Going through the rows gives the paths in list order, whatever order they were selected in.
    // With no row selected the list stays empty, and the play list is still sorted below.
    for (int i = 0; i < fle->count(); ++i) {
        const QListWidgetItem *item = fle->item(i);
        if (item->isSelected())
            paths.append(tonvella::joinPath(base, item->text()));
    }
    if (m_undo) {
        m_undo->appendAndSort(paths);
    } else {
        m_list.appendPaths(paths);
        m_list.sort();
    }
    accept();
}

void frmAddMany::cmdCancel_Click()
{
    reject();
}

} // namespace kiro
