#include "windows/mainwindow/frmmain.h"

#include "logic/appearance/about.h"
#include "windows/appearance/choosers.h"
#include "windows/appearance/fontcommand.h"
#include "windows/appearance/fontdialog.h"
#include "windows/appearance/frmbc.h"
#include "windows/appearance/frmsml.h"
#include "windows/appearance/help.h"
#include "logic/appearance/listappearance.h"
#include "windows/appearance/listlook.h"
#include "logic/listfiles/addfilecommand.h"
#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/listdrop.h"
#include "logic/listfiles/loadlistcommand.h"
#include "logic/listfiles/removefilecommand.h"
#include "logic/listfiles/replacefilecommand.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/mainwindow/commandstate.h"
#include "logic/mainwindow/startup.h"
#include "interfaces/documentlauncher.h"
#include "interfaces/filedialog.h"
#include "interfaces/mediaplayer.h"
#include "outside/mpris/mprisservice.h"
#include "interfaces/quellin.h"
#include "interfaces/settingsstore.h"
#include "windows/search/frmaddmany.h"
#include "windows/search/frmopts.h"
#include "logic/search/searchrun.h"
#include "logic/search/searchtypes.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kiro {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

const QString kSection = QStringLiteral("Kiro");

// The desktop's icon for an action when the desktop names an icon theme, else ours.
// "hicolor" is only the fallback every theme inherits and holds application icons, not
// action icons: looking them up there scans all its folders for nothing, which cost
// about 9 ms of start-up on a machine without a desktop theme.
QIcon themeIcon(const char *themeName, const char *bundled)
{
    QIcon ours(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(bundled)));
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return ours;
    return QIcon::fromTheme(QLatin1String(themeName), ours);
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                 const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

frmMain::frmMain(const MainWindowContext &context, QWidget *parent)
    : QMainWindow(parent),
      m_player(context.player),
      m_quellin(context.quellin),
      m_settings(context.settings),
      m_messages(context.messages),
      m_launcher(context.launcher),
      m_FLE(context.FLE),
      m_pointer(context.pointer),
      m_DirDlg(context.DirDlg),
      m_probe(context.probe),
      m_saveProgress(context.saveProgress),
      m_settingsKeys(context.settingsKeys),
      m_searchMessages(context.messages),
      m_FS(m_searchMessages),
      WMP(context.playerArea)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tonvella"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tonvella.svg")));

    m_playback = std::make_unique<Playback>(m_list, m_player, *this);
    const auto check = [this] { CheckMenus(); };
    m_clearList = std::make_unique<ClearListCommand>(m_list, *m_playback, check);
    m_addFile = std::make_unique<AddFileCommand>(m_list, m_FLE, check);
    m_replace = std::make_unique<ReplaceFileCommand>(m_list, m_FLE, *m_playback, check);
    m_remove = std::make_unique<RemoveFileCommand>(m_list, *m_playback, check);
    m_saveList = std::make_unique<SaveListCommand>(m_list, m_FLE, *m_playback, m_pointer, m_messages,
                                                   m_probe, m_saveProgress);
    m_loadList = std::make_unique<LoadListCommand>(
        m_list, m_FLE, m_messages, *m_clearList,
        [this](const QString &path) { return ProcessKV(searchFileContext(), path); },
        check);
    m_sml = std::make_unique<frmSml>(m_player, m_quellin);
    m_searchRun = std::make_unique<SearchRun>(SearchRunContext{
        *this, m_list, m_search, m_lstRaw, m_FS, m_quellin, m_messages, m_pointer});

    buildMenus();
    buildToolbar();
    buildList();
    placeWindow();
    connectCommands();

    connect(&m_player, &MediaPlayer::playStateChanged, m_playback.get(),
            &Playback::onPlayStateChanged);
    connect(m_sml.get(), &frmSml::startPlayerClicked, this,
            [this] { m_playback->StartPlaying(false); });
    connect(m_sml.get(), &frmSml::stopPlayerClicked, this, [this] { m_playback->StopPlaying(); });
    connect(m_sml.get(), &frmSml::closeClicked, this, &frmMain::SmlClose_Click);
    m_commands = std::make_unique<PlayerCommands>(m_list, *m_playback, m_player, *this);
    connect(tbRepeat, &QAction::toggled, m_commands.get(), &PlayerCommands::notifyChanged);
    connect(tbRandom, &QAction::toggled, m_commands.get(), &PlayerCommands::notifyChanged);
    // Registered once the event loop runs: connecting to the session bus and claiming the
    // name are round trips that would otherwise hold up the first showing of the window.
    if (context.remoteControl)
        QTimer::singleShot(0, this, [this] { m_mpris = std::make_unique<MprisService>(*m_commands, *this); });

    // Start-up: every step stands on its own, and none of them reports a failure.
    m_helpFile = helpFilePath(context.programFolder);
    // Each window gets its F1 once: two F1 shortcuts in one window cancel each other.
    m_help = std::make_unique<Help>(m_helpFile, m_quellin, m_launcher);
    m_help->attach(this, HelpTopic::MainWindow);
    m_help->attach(m_sml.get(), HelpTopic::CompactWindow);
    m_startupFile = startupFileName(context.arguments);
    m_search = SearchState();
    applyAppearance();
    CheckMenus();
    m_startupFileExists = !m_startupFile.isEmpty() && m_quellin.FileExists(m_startupFile);
}

frmMain::~frmMain()
{
    m_mpris.reset();
    m_commands.reset();
    // The sequencing holds a reference to this view; it goes first.
    disconnect(&m_player, nullptr, m_playback.get(), nullptr);
    m_loadList.reset();
    m_saveList.reset();
    m_remove.reset();
    m_replace.reset();
    m_addFile.reset();
    m_clearList.reset();
    m_playback.reset();
}

void frmMain::connectCommands()
{
    // Queued, so that the window closes only once the search has fully returned, with
    // the search control no longer on the stack.
    connect(m_searchRun.get(), &SearchRun::searchFinished, this, [this] {
        if (m_closeAfterSearch) {
            m_closeAfterSearch = false;
            close();
        }
    }, Qt::QueuedConnection);

    connect(mnuSearch, &QAction::triggered, this, &frmMain::openSearchDialog);
    connect(mnuRefresh, &QAction::triggered, this, [this] { m_searchRun->Reload(true); });

    connect(mnuAddfile, &QAction::triggered, this, [this] { m_addFile->run(); });
    connect(mnuAddMany, &QAction::triggered, this, &frmMain::mnuAddMany_Click);
    connect(mnuRemove, &QAction::triggered, this, [this] { m_remove->run(); });
    connect(mnuReplace, &QAction::triggered, this, [this] { m_replace->run(); });
    connect(mnuSave, &QAction::triggered, this, [this] { m_saveList->run(); });
    connect(mnuLoad, &QAction::triggered, this, [this] { m_loadList->run(); });
    connect(mnuClear, &QAction::triggered, this, [this] { m_clearList->run(); });

    connect(mnuFont, &QAction::triggered, this, [this] { runFontCommand(fontDialog(), *m_look, m_settings); });
    connect(mnuBackground, &QAction::triggered, this, &frmMain::mnuBackground_Click);
    connect(mnuHT, &QAction::triggered, this, [this] { m_help->showTopic(HelpTopic::MainWindow, this); });
    connect(mnuSF, &QAction::triggered, this, [this] { About::submitFeedback(m_launcher, this); });
    connect(mnuAbout, &QAction::triggered, this, [this] { About::showAbout(m_messages); });
}

void frmMain::openSearchDialog()
{
    frmOpts dialog({m_search, [this] { m_searchRun->Reload(true); }, m_quellin, m_settings,
                    m_settingsKeys, m_messages, m_DirDlg},
                   this);
    m_help->attach(&dialog, HelpTopic::SearchDialog);
    dialog.exec();
}

void frmMain::clearList()
{
    m_clearList->run();
}

void frmMain::mnuAddMany_Click()
{
    frmAddMany dialog({m_list, [this] { CheckMenus(); }, m_messages, m_DirDlg, {}, {}}, this);
    m_help->attach(&dialog, HelpTopic::AddManyDialog);
    dialog.exec();
}

void frmMain::dropOnList(const QList<QUrl> &urls)
{
    const DroppedPaths dropped
        = splitDrop(urls, [this](const QString &path) { return m_quellin.FolderExists(path); });
    if (!dropped.files.isEmpty()) {
        m_list.appendPaths(dropped.files);
        m_list.sort();
        CheckMenus();
    }
    for (const QString &folder : dropped.folders) {
        m_search.SDir = folder;
        m_search.Exts = allSearchPatterns();
        m_searchRun->Reload(false);
    }
}

void frmMain::mnuBackground_Click()
{
    const bool fresh = !m_frmBC;
    const FileChooser chooseFile = [this](QWidget *, const QString &title, const QString &filter) {
        return m_FLE.askOpen(title, filter).value_or(QString());
    };
    frmBC::Open(m_frmBC, {*m_look, m_settings, m_quellin, chooseFile, standardColourChooser()}, this);
    if (fresh && m_frmBC)
        m_help->attach(m_frmBC, HelpTopic::BackgroundOptions);
}

SearchFileContext frmMain::searchFileContext()
{
    return {m_KV,
            m_list,
            m_search,
            [this](bool AskQ) { m_searchRun->Reload(AskQ); },
            [this](int mode) { setShowMode(mode); },
            m_pointer};
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSearch = addItem(mnuFile, "mnuSearch", QStringLiteral("S&earch"), QKeySequence(Qt::Key_F3));
    mnuRefresh = addItem(mnuFile, "mnuRefresh", QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5));
    mnuFile->addSeparator();
    mnuPlay = addItem(mnuFile, "mnuPlay", QStringLiteral("&Play"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuStop = addItem(mnuFile, "mnuStop", QStringLiteral("&Stop"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator();
    mnuExit = addItem(mnuFile, "mnuExit", QStringLiteral("&Exit"));

    mnuOptions = bar->addMenu(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuShow = mnuOptions->addMenu(QStringLiteral("&Show"));
    mnuShow->setObjectName(QStringLiteral("mnuShowMenu"));
    mnuShow->menuAction()->setObjectName(QStringLiteral("mnuShow"));
    mnuShow1 = addItem(mnuShow, "mnuShow1", QStringLiteral("&File name"),
                       QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnuShow2 = addItem(mnuShow, "mnuShow2", QStringLiteral("Folder &and file name"),
                       QKeySequence(Qt::CTRL | Qt::Key_F2));
    mnuShow3 = addItem(mnuShow, "mnuShow3", QStringLiteral("Full &path"),
                       QKeySequence(Qt::CTRL | Qt::Key_F3));
    showGroup = new QActionGroup(this);
    showGroup->setExclusive(true);
    for (QAction *item : {mnuShow1, mnuShow2, mnuShow3}) {
        item->setCheckable(true);
        showGroup->addAction(item);
    }
    mnuOptions->addSeparator();
    mnuFont = addItem(mnuOptions, "mnuFont", QStringLiteral("&Font..."), QKeySequence(Qt::Key_F4));
    mnuBackground = addItem(mnuOptions, "mnuBackground", QStringLiteral("&Background options..."),
                            QKeySequence(Qt::Key_F6));
    mnuOptions->addSeparator();
    mnuSmallView = addItem(mnuOptions, "mnuSmallView", QStringLiteral("Small &View"),
                           QKeySequence(Qt::Key_F11));

    mnuMedia = bar->addMenu(QStringLiteral("&Media"));
    mnuMedia->setObjectName(QStringLiteral("mnuMedia"));
    mnuAddfile = addItem(mnuMedia, "mnuAddfile", QStringLiteral("&Add file..."),
                         QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuAddMany = addItem(mnuMedia, "mnuAddMany", QStringLiteral("Add &many files..."),
                         QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuRemove = addItem(mnuMedia, "mnuRemove", QStringLiteral("&Remove file"),
                        QKeySequence(Qt::Key_Delete));
    mnuReplace = addItem(mnuMedia, "mnuReplace", QStringLiteral("Replace &file..."),
                         QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuMedia->addSeparator();
    mnuSave = addItem(mnuMedia, "mnuSave", QStringLiteral("&Save list..."),
                      QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuLoad = addItem(mnuMedia, "mnuLoad", QStringLiteral("&Load list..."),
                      QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuClear = addItem(mnuMedia, "mnuClear", QStringLiteral("&Clear list"),
                       QKeySequence(Qt::CTRL | Qt::Key_C));

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHT = addItem(mnuHelp, "mnuHT", QStringLiteral("&Help topics..."));
    mnuSF = addItem(mnuHelp, "mnuSF", QStringLiteral("&Submit feedback..."), QKeySequence(Qt::Key_F7));
    mnuAbout = addItem(mnuHelp, "mnuAbout", QStringLiteral("&About..."),
                       QKeySequence(Qt::SHIFT | Qt::Key_F1));

    connect(mnuPlay, &QAction::triggered, this, [this] { m_playback->StartPlaying(false); });
    connect(mnuStop, &QAction::triggered, this, [this] { m_playback->StopPlaying(); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuShow1, &QAction::triggered, this, [this] { setShowMode(ShowFileName); });
    connect(mnuShow2, &QAction::triggered, this, [this] { setShowMode(ShowFolderAndFile); });
    connect(mnuShow3, &QAction::triggered, this, [this] { setShowMode(ShowFullPath); });
    connect(mnuSmallView, &QAction::triggered, this, &frmMain::mnuSmallView_Click);
}

void frmMain::buildToolbar()
{
    tb = addToolBar(QStringLiteral("tb"));
    tb->setObjectName(QStringLiteral("tb"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);

    const auto button = [this](const char *name, const char *theme, const char *bundled,
                               const QString &tip) {
        QAction *action = tb->addAction(themeIcon(theme, bundled), tip);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(tip);
        return action;
    };
    tbSearch = button("tbSearch", "edit-find", "search", QStringLiteral("Search (F3)"));
    tbRefresh = button("tbRefresh", "view-refresh", "refresh", QStringLiteral("Refresh (F5)"));
    tb->addSeparator();
    tbPlay = button("tbPlay", "media-playback-start", "play", QStringLiteral("Play (Ctrl+P)"));
    tbStop = button("tbStop", "media-playback-stop", "stop", QStringLiteral("Stop (Ctrl+S)"));
    tb->addSeparator();
    tbRepeat = button("tbRepeat", "media-playlist-repeat", "repeat", QStringLiteral("Repeat"));
    tbRandom = button("tbRandom", "media-playlist-shuffle", "random", QStringLiteral("Random"));
    tbRepeat->setCheckable(true);
    tbRandom->setCheckable(true);

    auto *spring = new QWidget(tb);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(spring);

    const int iconSide = px(255);
    CurIcon = new QLabel(tb);
    CurIcon->setObjectName(QStringLiteral("CurIcon"));
    CurIcon->setFixedSize(iconSide, iconSide);
    CurIcon->setAlignment(Qt::AlignCenter);
    tb->addWidget(CurIcon);
    // Half the icon's width stays free at the right edge.
    auto *margin = new QWidget(tb);
    margin->setFixedWidth(iconSide / 2);
    tb->addWidget(margin);

    connect(tb, &QToolBar::actionTriggered, this, [this](QAction *action) {
        tbButtonClick(int(tb->actions().indexOf(action)) + 1);
    });
}

void frmMain::buildList()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    LV = new QListView(central);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setViewMode(QListView::ListMode);
    // Names run down in columns, the next column to the right, as a list of file names
    // in a file manager; the list scrolls sideways.
    LV->setFlow(QListView::TopToBottom);
    LV->setWrapping(true);
    LV->setMovement(QListView::Static);
    LV->setResizeMode(QListView::Adjust);
    // Every entry has the same size (see layOutList), so a million entries lay out by
    // arithmetic instead of asking each one for its size.
    LV->setUniformItemSizes(true);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setModel(&m_list);
    m_look = new ListLook(LV);
    // The filters follow font changes and take double clicks, on an entry or on the
    // space around the entries.
    LV->installEventFilter(this);
    LV->viewport()->installEventFilter(this);
    // Files and folders dropped on the list are taken by the filter; the model takes none.
    LV->setAcceptDrops(true);
    LV->viewport()->setAcceptDrops(true);
    layout->addWidget(LV, 1);

    if (WMP) {
        WMP->setParent(central);
        WMP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(WMP, 0);
    }
    setCentralWidget(central);

    const auto markChanged = [this] { m_listChanged = true; };
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, markChanged);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, markChanged);
    connect(&m_list, &QAbstractItemModel::modelReset, this, markChanged);
    connect(&m_list, &QAbstractItemModel::layoutChanged, this, markChanged);
    // Random marks change often during playback and never move a name.
    connect(&m_list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    m_listChanged = true;
            });
    connect(&m_list, &PlayList::selectionChanged, this, &frmMain::syncViewSelection);

    connect(LV->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    // A control-click can empty the view's selection; the list always keeps one entry.
    connect(LV->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncingSelection && !LV->selectionModel()->hasSelection() && !m_list.isEmpty())
            syncViewSelection();
    });
}

void frmMain::placeWindow()
{
    // The inner area lies below the menu bar; the toolbar, list and player share it.
    const QSize inner(px(9300), px(6375));
    resize(inner.width(), inner.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(0, 0), size());
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

FontDialog &frmMain::fontDialog()
{
    // Built on first use: the font chooser reads the whole font database, which would
    // delay the window at every start. Only this dialog changes the list's font and text
    // colour, so priming it now gives what priming it at start would have given.
    if (!FNT) {
        FNT = std::make_unique<FontDialog>(standardColourChooser(), this);
        primeFontDialog(*FNT, *m_look);
    }
    return *FNT;
}

void frmMain::applyAppearance()
{
    const ListAppearance look = ListAppearance::read(m_settings);
    m_look->apply(look);

    m_list.setShowMode(look.showMode);
    m_list.SubDir();
    switch (m_list.ShowMode()) {
    case ShowFileName: mnuShow1->setChecked(true); break;
    case ShowFullPath: mnuShow3->setChecked(true); break;
    default: mnuShow2->setChecked(true); break;
    }
}

void frmMain::setShowMode(int mode)
{
    m_list.setShowMode(mode);
    m_list.SubDir();
    switch (m_list.ShowMode()) {
    case ShowFileName: mnuShow1->setChecked(true); break;
    case ShowFullPath: mnuShow3->setChecked(true); break;
    default: mnuShow2->setChecked(true); break;
    }
    // Sorting moves the selected entry, and its name changes with the mode: the title
    // bar and the compact window follow at once.
    CheckMenus();
}

void frmMain::processStartupFile()
{
    if (!m_startupFileExists)
        return;
    // Start-up has no use for the not-found indication: the file existed a moment ago.
    ProcessKV(searchFileContext(), m_startupFile);
    CheckMenus();
}

void frmMain::tbButtonClick(int index)
{
    switch (index) {
    case 1:
        openSearchDialog();
        break;
    case 2:
        if (tbRefresh->isEnabled())
            m_searchRun->Reload(true);
        break;
    case 4:
        if (tbPlay->isEnabled())
            m_playback->StartPlaying(false);
        break;
    case 5:
        if (tbStop->isEnabled())
            m_playback->StopPlaying();
        break;
    default:
        // Repeat and Random are only read by the sequencing.
        break;
    }
}

void frmMain::showPlaying()
{
    mnuPlay->setEnabled(false);
    tbPlay->setEnabled(false);
    mnuStop->setEnabled(true);
    tbStop->setEnabled(true);
    m_sml->setLoaded(true);
}

void frmMain::showStopped()
{
    mnuPlay->setEnabled(true);
    tbPlay->setEnabled(true);
    mnuStop->setEnabled(false);
    tbStop->setEnabled(false);
    m_sml->setLoaded(false);
    m_sml->setFilePlaying(QString());
}

bool frmMain::repeatPressed() const
{
    return tbRepeat->isChecked();
}

bool frmMain::randomPressed() const
{
    return tbRandom->isChecked();
}

void frmMain::CheckMenus()
{
    const FileExistsFn exists = [this](const QString &path) { return m_quellin.FileExists(path); };
    applyState(checkMenusState(m_list, m_player.fileName(), m_search.Exts, exists));

    // A fresh layout costs time linear in the list: worth it only after a change.
    if (m_listChanged) {
        m_listChanged = false;
        layOutList();
        syncViewSelection();
    }
}

void frmMain::layOutList()
{
    // All columns share one width, wide enough for the longest name, so the view can
    // place a million entries by arithmetic. Measuring every name would cost more than
    // the layout itself; the name with the most characters stands for the widest.
    const int count = m_list.count();
    if (count == 0) {
        LV->setGridSize(QSize());
    } else {
        int longest = 0;
        qsizetype longestLength = -1;
        for (int i = 0; i < count; ++i) {
            const qsizetype length = m_list.entry(i).Display().size();
            if (length > longestLength) {
                longestLength = length;
                longest = i;
            }
        }
        const QSize cell = LV->sizeHintForIndex(m_list.index(longest));
        const int slack = 2 * LV->fontMetrics().averageCharWidth();
        LV->setGridSize(QSize(cell.width() + slack, cell.height()));
    }
    LV->doItemsLayout();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A new list font changes every column's width.
    if (watched == LV && event->type() == QEvent::FontChange && !m_list.isEmpty())
        layOutList();
    // A double click anywhere in the list plays the selected entry; on an entry, the
    // press before it has already made that entry the selected one.
    if (watched == LV->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_playback->onDoubleClick();
    if (watched == LV->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->mimeData()->hasUrls() && hasLocalPaths(drag->mimeData()->urls()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!drop->mimeData()->hasUrls() || !hasLocalPaths(drop->mimeData()->urls())) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The source waits for the drop to return: the search runs after it.
            const QList<QUrl> urls = drop->mimeData()->urls();
            QMetaObject::invokeMethod(this, [this, urls] { dropOnList(urls); }, Qt::QueuedConnection);
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::applyState(const CommandState &state)
{
    mnuPlay->setEnabled(state.playEnabled);
    tbPlay->setEnabled(state.playEnabled);
    mnuStop->setEnabled(state.stopEnabled);
    tbStop->setEnabled(state.stopEnabled);
    for (QAction *item : {mnuShow->menuAction(), mnuSmallView, mnuRemove, mnuReplace, mnuSave,
                          mnuClear})
        item->setEnabled(state.listCommandsEnabled);
    mnuRefresh->setEnabled(state.refreshEnabled);
    tbRefresh->setEnabled(state.refreshEnabled);
    setWindowTitle(state.title);
    if (state.compactLabel)
        m_sml->setFilePlaying(*state.compactLabel);
    applyIcon(state.icon, state.iconPath);
}

void frmMain::applyIcon(CommandState::Icon icon, const QString &path)
{
    switch (icon) {
    case CommandState::Icon::Clear:
        CurIcon->clear();
        break;
    case CommandState::Icon::Show:
        CurIcon->setPixmap(m_quellin.FileIconPicture(path).pixmap(CurIcon->size()));
        break;
    case CommandState::Icon::Keep:
        break;
    }
}

void frmMain::syncViewSelection()
{
    if (m_syncingSelection)
        return;
    const int selected = m_list.SelectedEntry();
    const QModelIndex index = selected >= 0 && selected < m_list.count() ? m_list.index(selected)
                                                                         : QModelIndex();
    if (LV->selectionModel()->currentIndex() == index && LV->selectionModel()->isSelected(index))
        return;
    m_syncingSelection = true;
    if (index.isValid())
        LV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        LV->selectionModel()->clear();
    m_syncingSelection = false;
}

void frmMain::onCurrentChanged(const QModelIndex &current)
{
    if (m_syncingSelection || !current.isValid())
        return;
    m_syncingSelection = true;
    m_list.select(current.row());
    m_syncingSelection = false;
    ItemClick();
}

void frmMain::ItemClick()
{
    setWindowTitle(titleText(m_list));
    QString path;
    const FileExistsFn exists = [this](const QString &file) { return m_quellin.FileExists(file); };
    const CommandState::Icon icon = selectedIcon(m_list, exists, &path);
    if (icon != CommandState::Icon::Clear)
        applyIcon(icon, path);
}

void frmMain::mnuSmallView_Click()
{
    if (m_list.isEmpty())
        return;
    m_sml->showCompact();
    hide();
}

void frmMain::SmlClose_Click()
{
    show();
    raise();
    activateWindow();
}

QWidget *frmMain::shownWindow()
{
    return m_sml->isVisible() ? static_cast<QWidget *>(m_sml.get()) : this;
}

void frmMain::closeMainWindow()
{
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The search walks with the window's controls on the stack and lets events run;
    // closing now would pull them away under it.
    if (m_searchRun->isRunning()) {
        m_closeAfterSearch = true;
        event->ignore();
        return;
    }
    m_settings.SaveSetting(kSection, QStringLiteral("Show"), QString::number(m_list.ShowMode()));
    if (m_frmBC)
        m_frmBC->close();
    m_sml->close();
    event->accept();
}

} // namespace kiro
