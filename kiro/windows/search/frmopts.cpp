/*
 * Asks for the file types and the folder of a search and hands both to the shared search state.
 * Ticks are gathered into m_FTs, the extensions joined by semicolons, and each change of ticks or
 * path text runs applyOkRule(), which decides whether OK can be pressed. The constructor builds
 * and measures the controls, then loads the stored path and history, and connects the signals last
 * so that the filling does not set off the handlers. OK writes the search state before it calls
 * Reload, and done() stores the path text however the dialog is closed.
 */
#include "windows/search/frmopts.h"

#include "interfaces/folderchooser.h"
#include "interfaces/messageboxes.h"
#include "interfaces/filetests.h"
#include "logic/search/searchstate.h"
#include "logic/search/searchtypes.h"
#include "windows/layout/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace kiro {

namespace {

// Pixels kept free at each edge of the screen for a window frame the dialog has yet to get.
constexpr int kFrameReserve = 8;

// Alphabetical without regard to case; folders that differ only in case keep a fixed
// order among themselves.
bool historyBefore(const QString &a, const QString &b)
{
    // The second comparison decides only when case is the sole difference: "Music" and "music"
    // fold to equal, and "Music" then comes first because "M" has the lower code.
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

frmOpts::frmOpts(const SearchDialogContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context),
      m_history(context.settings, context.settingsKeys)
{
    setObjectName(QStringLiteral("frmOpts"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(true);
    setFixedSize(px(6060), px(7125));

    buildTypesFrame();
    buildPathFrame();
    buildButtons();
    buildTypes();
    // Needs the rows, which give the list its size, and the path frame and buttons, which are
    // moved along with it.
    placeOnScreen(parent ? parent->screen() : QGuiApplication::primaryScreen());
    // A group box's mnemonic goes to the child that last had focus, "..." once it has been
    // pressed; "Search Pa&th" names the path box.
    fraDrvLttr->installEventFilter(this);
    // The path goes in before the history, because loadHistory() reads it back from the box and
    // restores it after adding the entries.
    setPathText(m_history.searchPath());
    loadHistory();
    connectControls();
}

void frmOpts::buildTypesFrame()
{
    fraTypes = new QGroupBox(QStringLiteral("File Types"), this);
    fraTypes->setObjectName(QStringLiteral("fraTypes"));
    fraTypes->setGeometry(twipRect(0, 0, 6015, 5775));
    lvTypes = new QTreeWidget(fraTypes);
    lvTypes->setObjectName(QStringLiteral("lvTypes"));
    lvTypes->setGeometry(twipRect(120, 240, 5775, 5415));
}

void frmOpts::buildPathFrame()
{
    fraDrvLttr = new QGroupBox(QStringLiteral("Search Pa&th"), this);
    fraDrvLttr->setObjectName(QStringLiteral("fraDrvLttr"));
    fraDrvLttr->setGeometry(twipRect(0, 5880, 6015, 735));
    txtDL = new QComboBox(fraDrvLttr);
    txtDL->setObjectName(QStringLiteral("txtDL"));
    // Positions inside a group box count from the frame's own corner, so the frame's top is taken
    // off: 6120 - 5880 puts the box 240 twips below it.
    txtDL->setGeometry(twipRect(120, 6120 - 5880, 5295, 315));
    txtDL->setEditable(true);
    // The history changes only through OK and Clear history, and the text stays what
    // the user typed: no insertion on Enter, no completion.
    txtDL->setInsertPolicy(QComboBox::NoInsert);
    txtDL->setCompleter(nullptr);
    dirchoose = new QPushButton(QStringLiteral("..."), fraDrvLttr);
    dirchoose->setObjectName(QStringLiteral("dirchoose"));
    dirchoose->setGeometry(twipRect(5520, 6120 - 5880, 375, 375));
    // Keeps OK the default button while "..." has the focus.
    dirchoose->setAutoDefault(false);
}

void frmOpts::buildButtons()
{
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipRect(0, 6720, 1935, 375));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipRect(2040, 6720, 1935, 375));
    cmdCancel->setAutoDefault(false);
    cmdCH = new QPushButton(QStringLiteral("Clear &history"), this);
    cmdCH->setObjectName(QStringLiteral("cmdCH"));
    cmdCH->setGeometry(twipRect(4080, 6720, 1935, 375));
    cmdCH->setAutoDefault(false);
}

void frmOpts::placeOnScreen(const QScreen *screen)
{
    // Comes before centring, since it can change the size that the centring uses. Without a screen
    // the list grows unlimited and the window is not moved.
    fitTypeList(screen);
    if (screen) {
        QRect area(QPoint(0, 0), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

void frmOpts::connectControls()
{
    // itemChanged() also reports ticks set from code, which is why lvTypes_ItemCheck() needs its
    // guard.
    connect(lvTypes, &QTreeWidget::itemChanged, this, &frmOpts::lvTypes_ItemCheck);
    // Fires for typed text as well as for an entry picked from the history.
    connect(txtDL, &QComboBox::editTextChanged, this, &frmOpts::applyOkRule);
    connect(dirchoose, &QPushButton::clicked, this, &frmOpts::dirchoose_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOpts::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCH, &QPushButton::clicked, this, &frmOpts::cmdCH_Click);
}

void frmOpts::buildTypes()
{
    lvTypes->setColumnCount(2);
    lvTypes->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Extension")});
    lvTypes->setRootIsDecorated(false);
    lvTypes->setUniformRowHeights(true);
    lvTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTypes->header()->setStretchLastSection(true);
    lvTypes->setColumnWidth(0, px(5775) * 2 / 3);
    for (const SearchFileType &row : kSearchFileTypes) {
        auto *item = new QTreeWidgetItem(lvTypes, {QString::fromLatin1(row.type),
                                                   QString::fromLatin1(row.extension)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws no check box for an item without a check state, so even the unticked state has
        // to be set.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void frmOpts::fitTypeList(const QScreen *screen)
{
    // The rows and their names decide the list's size; the window grows around it and
    // the controls below move down, but never past what the screen can show.
    lvTypes->ensurePolished();
    // The style must be applied before this point, or the sizes would come from the wrong font.
    // Rows have uniform height, so row 0 stands for the others; the lower bound of 1 covers a list
    // without rows, where the hint is -1.
    const int frame = 2 * lvTypes->frameWidth();
    const int rowHeight = std::max(lvTypes->sizeHintForRow(0), 1);
    const int headerHeight = lvTypes->header()->sizeHint().height();
    const int slack = lvTypes->fontMetrics().averageCharWidth();
    lvTypes->resizeColumnToContents(0);
    const int typeWidth = std::max(lvTypes->columnWidth(0), lvTypes->header()->sectionSizeHint(0)) + slack;
    int extensionWidth = lvTypes->header()->sectionSizeHint(1);
    for (int row = 0; row < lvTypes->topLevelItemCount(); ++row)
        extensionWidth = std::max(extensionWidth, lvTypes->fontMetrics().horizontalAdvance(lvTypes->topLevelItem(row)->text(1)));
    // The stretched last column never gets narrower than a section's default size.
    extensionWidth = std::max(extensionWidth + 3 * slack, lvTypes->header()->defaultSectionSize());

    // The list only ever grows. With a header of 24, 40 rows of 18 and a frame of 2 it needs 746
    // pixels; at a height of 360 that makes dy 386. If the screen leaves room for 253 more, dy
    // becomes 253.
    int dy = std::max(0, headerHeight + rowHeight * lvTypes->topLevelItemCount() + frame - lvTypes->height());
    if (screen) {
        // Room for the title bar and the window's frame, which exist only once shown.
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * kFrameReserve;
        dy = std::min(dy, std::max(0, screen->availableGeometry().height() - titleBar - height()));
    }
    // Worked out after dy has been limited, because only a list that still cannot show its rows
    // needs width for a scroll bar. In the example above 746 is more than 360 + 253, so it does.
    const bool scrolls = headerHeight + rowHeight * lvTypes->topLevelItemCount() + frame > lvTypes->height() + dy;
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    int dx = std::max(0, typeWidth + extensionWidth + frame + scrollBar - lvTypes->width());
    if (screen)
        dx = std::min(dx, std::max(0, screen->availableGeometry().width() - 2 * kFrameReserve - width()));
    // resizeColumnToContents() above was only a way to measure; this sets the final width, never
    // below two thirds of the designed list width.
    lvTypes->setColumnWidth(0, std::max(px(5775) * 2 / 3, typeWidth));
    if (dx == 0 && dy == 0)
        return;

    setFixedSize(width() + dx, height() + dy);
    fraTypes->resize(fraTypes->width() + dx, fraTypes->height() + dy);
    lvTypes->resize(lvTypes->width() + dx, lvTypes->height() + dy);
    // The frame moves down and gets wider. Its children move down with it, so they need only dx.
    fraDrvLttr->setGeometry(fraDrvLttr->geometry().translated(0, dy).adjusted(0, 0, dx, 0));
    txtDL->resize(txtDL->width() + dx, txtDL->height());
    dirchoose->move(dirchoose->pos() + QPoint(dx, 0));
    cmdOK->move(cmdOK->pos() + QPoint(0, dy));
    // Half of dx keeps Cancel midway between OK, which stays at the left, and Clear history, which
    // follows the right edge: for dx 40 the three move by 0, 20 and 40.
    cmdCancel->move(cmdCancel->pos() + QPoint(dx / 2, dy));
    cmdCH->move(cmdCH->pos() + QPoint(dx, dy));
}

bool frmOpts::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the group box from handling the mnemonic itself and moving the focus
    // elsewhere.
    if (watched == fraDrvLttr && event->type() == QEvent::Shortcut) {
        txtDL->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOpts::loadHistory()
{
    QStringList folders = m_history.load();
    std::stable_sort(folders.begin(), folders.end(), historyBefore);
    const QString path = txtDL->currentText();
    {
        // Filling an empty editable box replaces its text with the first entry; the
        // path text stays what the store said.
        const QSignalBlocker blocker(txtDL);
        txtDL->addItems(folders);
        // No entry counts as chosen, as the stored path need not be in the history. This also
        // empties the text, so it has to come before the path is put back.
        txtDL->setCurrentIndex(-1);
        txtDL->setEditText(path);
    }
    // The blocker held back the text signals, so the rule is run by hand.
    applyOkRule();
}

void frmOpts::setPathText(const QString &path)
{
    txtDL->setEditText(path);
    // Setting the same text again is a change too.
    applyOkRule();
}

void frmOpts::lvTypes_ItemCheck(QTreeWidgetItem *item, int column)
{
    // Only column 0 carries ticks. The flag stops the nested calls that arise while row 0 copies
    // its state to the others; without it the extensions would be rebuilt and the folder tested
    // once per row.
    if (m_settingRows || column != 0)
        return;
    // Row 0 sets the other rows, but not the other way round: unticking a single row leaves row 0
    // as it was.
    if (lvTypes->indexOfTopLevelItem(item) == 0) {
        const Qt::CheckState state = item->checkState(0);
        m_settingRows = true;
        for (int row = 1; row < lvTypes->topLevelItemCount(); ++row)
            lvTypes->topLevelItem(row)->setCheckState(0, state);
        m_settingRows = false;
    }
    rebuildFTs();
    applyOkRule();
}

void frmOpts::rebuildFTs()
{
    QStringList extensions;
    // Starts at 1 because row 0 is only a switch for the rest and its extension is never searched
    // for. If rows 1 and 3 are ticked and hold "a" and "c", the result is "a;c".
    for (int row = 1; row < lvTypes->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = lvTypes->topLevelItem(row);
        if (item->checkState(0) == Qt::Checked)
            extensions.append(item->text(1));
    }
    m_FTs = extensions.join(QLatin1Char(';'));
}

void frmOpts::applyOkRule()
{
    // With no type ticked the first test already decides, and the folder is not looked up.
    cmdOK->setEnabled(!m_FTs.isEmpty() && m_context.quellin.FolderExists(txtDL->currentText()));
}

void frmOpts::dirchoose_Click()
{
    const QString folder = m_context.DirDlg.BrowseFolder(
        this, QStringLiteral("Choose a folder or drive to search:"), FolderChooser::Home);
    // An empty answer leaves the typed path as it is.
    if (!folder.isEmpty())
        setPathText(folder);
}

void frmOpts::cmdOK_Click()
{
    hide();
    const QString path = txtDL->currentText();
    // Reload takes no arguments, so both values must be in place before it runs. It may be unset,
    // hence the test.
    m_context.search.Exts = m_FTs;
    m_context.search.SDir = path;
    if (m_context.Reload)
        m_context.Reload();

    // The box holds the loaded history, so its rows tell whether the path is new. The comparison
    // is exact: "/Music" and "/music" are two entries.
    bool known = false;
    for (int i = 0; i < txtDL->count() && !known; ++i)
        known = txtDL->itemText(i) == path;
    if (!known)
        m_history.add(path);
    m_history.setSearchPath(path);
    accept();
}

void frmOpts::cmdCH_Click()
{
    const MessageBoxes::Answer answer = m_context.messages.show(
        QStringLiteral("Clear History"), QStringLiteral("Are you sure you want to clear the history?"),
        MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question);
    if (answer != MessageBoxes::Answer::Yes)
        return;
    m_history.clear();
    txtDL->clear();
    // The path text goes along with the history, and done() stores whatever text is there at
    // closing. The ticked types stay.
    setPathText(QString());
}

// accept() and reject() both end here, so a cancelled dialog keeps its path text for the next time
// too.
void frmOpts::done(int result)
{
    m_history.setSearchPath(txtDL->currentText());
    QDialog::done(result);
}

} // namespace kiro
