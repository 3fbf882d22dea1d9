#include "windows/mainwindow/frmmain.h"

#include "logic/appearance/about.h"
#include "logic/appearance/listappearance.h"
#include "logic/listfiles/listdrop.h"
#include "logic/mainwindow/listkeys.h"
#include "logic/mainwindow/menurefresh.h"
#include "logic/mainwindow/startup.h"
#include "logic/playback/playervolume.h"
#include "logic/playback/volumesetting.h"
#include "logic/settings/storedsettings.h"
#include "logic/search/searchtypes.h"
#include "interfaces/filedialog.h"
#include "interfaces/mediaplayer.h"
#include "interfaces/quellin.h"
#include "interfaces/settingsstore.h"
#include "windows/appearance/fontcommand.h"
#include "windows/appearance/fontdialog.h"
#include "windows/appearance/frmbc.h"
#include "windows/appearance/frmsml.h"
#include "windows/appearance/help.h"
#include "windows/appearance/listlook.h"
#include "logic/mainwindow/instancestart.h"
#include "logic/mainwindow/startupfile.h"
#include "interfaces/instancechannel.h"
#include "outside/instance/realpathfacts.h"
#include "windows/mainwindow/traywiring.h"
#include "logic/jump/jumpkeeper.h"
#include "windows/jump/frmjump.h"
#include "windows/mainwindow/listtags.h"
#include "windows/mainwindow/listselection.h"
#include "windows/mainwindow/listview.h"
#include "windows/mainwindow/mainactions.h"
#include "windows/mainwindow/artlabel.h"
#include "windows/mainwindow/nowplaying.h"
#include "windows/mainwindow/panelwiring.h"
#include "windows/mainwindow/compactmark.h"
#include "windows/mainwindow/playingmarker.h"
#include "windows/mainwindow/playlistview.h"
#include "windows/search/frmaddmany.h"
#include "windows/search/frmopts.h"
#include "windows/sound/soundmenu.h"
#include "windows/layout/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace kiro {

namespace {

// The first screen's hint, with the keys the menus really have.
QString emptyListHint(const MainActions &actions)
{
    // An action without a shortcut gives an empty string, which would leave a gap in the sentence.
    const auto key = [](const QAction *action) { return action->shortcut().toString(QKeySequence::NativeText); };
    return QStringLiteral("The list is empty.\n\n"
                          "Press %1 to search a folder,\n"
                          "%2 to add many files, %3 to add a file,\n"
                          "%4 to load a list,\n"
                          "or drop files and folders here.")
        .arg(key(actions.mnuSearch), key(actions.mnuAddMany), key(actions.mnuAddfile), key(actions.mnuLoad));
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
      m_settingsKeys(context.settingsKeys),
      m_drives(context.drives),
      m_colours(context.colours),
      WMP(context.playerArea)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tonvella"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tonvella.svg")));

    buildServices(context);
    m_actions = new MainActions(*this, m_services->order);
    if (context.sound)
        m_sound = new SoundMenu(*m_actions->mnuOptions, m_settings, *context.sound, *this);
    // Before the now-playing option, which keeps the last place in the Options menu.
    connectTray(context);
    m_nowPlaying = std::make_unique<NowPlaying>(NowPlaying::Parts{context.artFinder, context.notifier,
                                                                  m_services->playback, m_player,
                                                                  m_services->commands, m_settings,
                                                                  *m_actions->mnuOptions});
    buildList();
    m_tags = std::make_unique<ListTags>(ListTags::Parts{m_list, *LV, *this, context.tagReader, context.tagCache,
                                                        [this] {
                                                            MenuRefresh::Action refresh(*m_refresh);
                                                            m_list.tagsChanged();
                                                        }});
    // The index is made at the first jump and kept current from then on: a list of a
    // million entries folds in a few tens of milliseconds on several threads, while
    // keeping it from the start would cost every user a third more memory for the list,
    // whether they ever jump or not.
    m_jumpKeeper = std::make_unique<JumpKeeper>(m_list, m_tags->known(), JumpKeeper::Start::OnFirstUse);
    connect(m_tags.get(), &ListTags::tagsChanged, m_jumpKeeper.get(), &JumpKeeper::tagsChanged);
    placeWindow();
    connectCommands();
    connectPlayer();
    connectCompactWindow();
    // Registered once the event loop runs: connecting to the session bus and claiming the
    // name are round trips that would otherwise hold up the first showing of the window.
    if (context.remoteControl)
        QTimer::singleShot(0, this, [this] { startRemoteControl(); });
    // The same: the first start listens once its window is up.
    if (InstanceChannel *instances = context.instances) {
        connect(instances, &InstanceChannel::filesReceived, this, &frmMain::openHandedOver);
        QTimer::singleShot(0, this, [instances] { instances->listen(); });
    }
    runStartup(context);
}

// The services go before the list and the compact window they refer to, in the order
// MainServices declares.
frmMain::~frmMain() = default;

void frmMain::buildServices(const MainWindowContext &context)
{
    // Made before the services because showPlaying() and showStopped() use it without a check.
    m_sml = std::make_unique<frmSml>(m_player, m_quellin);
    // The callbacks may only run later: clearList() needs m_refresh, which buildList() sets, and
    // runSearchFile() needs m_services, which is still being assigned here.
    m_services = std::make_unique<MainServices>(
        context, MainServices::Window{
                     m_list, *this, *this, [this] { clearList(); },
                     [this](const QString &path) { return runSearchFile(path); }});
}

// Records what processStartupFile() later opens; no list or media file is opened here.
void frmMain::runStartup(const MainWindowContext &context)
{
    // Every step stands on its own, and none of them reports a failure.
    m_helpFile = helpFilePath(context.programFolder);
    // Each window gets its F1 once: two F1 shortcuts in one window cancel each other.
    m_help = std::make_unique<Help>(m_helpFile, m_quellin, m_launcher);
    m_help->attach(this, HelpTopic::MainWindow);
    m_help->attach(m_sml.get(), HelpTopic::CompactWindow);
    m_startupFile = startupFileName(context.arguments);
    // Reset before CheckMenus(), which reads the patterns in this state.
    m_services->search = SearchState();
    applyAppearance();
    CheckMenus();
    // Tested once and remembered. An empty name counts as absent without asking the file system.
    m_startupFileExists = !m_startupFile.isEmpty() && m_quellin.FileExists(m_startupFile);
    // A single argument is by convention the program itself, so a list of one leaves
    // m_startupMedia empty.
    if (context.arguments.size() > 1)
        m_startupMedia = decideInstanceStart(context.arguments, QDir::currentPath(), realPathFacts).files;
}

void frmMain::connectTray(const MainWindowContext &context)
{
    m_tray = new TrayWiring(*this, *m_actions->mnuOptions, context.tray, m_services->commands, m_settings,
                            m_messages, {[this] { showOrHideFromTray(); }, [this] { closeMainWindow(); }});
    // Asking the desktop for its tray is a round trip: not before the window shows.
    QTimer::singleShot(0, m_tray, &TrayWiring::restore);
}

void frmMain::showOrHideFromTray()
{
    QWidget *shown = shownWindow();
    // Qt counts a minimised window as visible, so that case is tested apart and the window is
    // brought back instead of hidden.
    if (shown->isVisible() && !shown->isMinimized()) {
        shown->hide();
        return;
    }
    // Only a visible but minimised compact window gets here with shown != this. Hiding it makes
    // shownWindow() answer with the main window, which bringToFront() then raises. The same
    // happens after the compact window was hidden from the tray: the next call brings up the main
    // window.
    if (shown != this)
        shown->hide();
    bringToFront();
}

void frmMain::bringToFront()
{
    QWidget *window = shownWindow();
    // Only the minimised flag is cleared, so a window that was maximised before it was minimised
    // comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// Runs from the event loop after the constructor has finished, so the services and m_tags exist by
// then.
void frmMain::startRemoteControl()
{
    m_services->mpris = std::make_unique<MprisService>(m_services->commands, *this);
    m_services->mpris->controlOrder(m_services->order);
    m_services->mpris->setKnownTags(m_tags->known());
    connect(m_tags.get(), &ListTags::tagsChanged, m_services->mpris.get(), &MprisService::knownTagsChanged);
}

void frmMain::connectPlayer()
{
    Playback &playback = m_services->playback;
    const PlayingMarker *marker = PlayingMarker::attach(LV, m_list, playback, m_player);
    m_compactMark = new CompactMark(*m_sml, m_list, *marker, playback, m_sml.get());
    connect(&m_player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    connect(m_actions->mnuPlay, &QAction::triggered, this, [this] { m_services->playback.StartPlaying(false); });
    connect(m_actions->mnuStop, &QAction::triggered, this, [this] { m_services->playback.StopPlaying(); });
    connect(m_actions->tb, &QToolBar::actionTriggered, this,
            [this](QAction *action) { tbButtonClick(m_actions->toolbarIndex(action)); });
    connectPanelCommands(WMP, m_services->commands, this);
    if (PlayerVolume *volume = PlayerVolume::of(WMP))
        keepVolumeLevel(*volume, m_settings, this);
    forgetSkipsOnListEdit(WMP, m_list, this);
}

void frmMain::connectCompactWindow()
{
    connect(m_sml.get(), &frmSml::startPlayerClicked, this,
            [this] { m_services->playback.StartPlaying(false); });
    connect(m_sml.get(), &frmSml::stopPlayerClicked, this, [this] { m_services->playback.StopPlaying(); });
    connect(m_sml.get(), &frmSml::closeClicked, this, &frmMain::SmlClose_Click);
}

void frmMain::connectCommands()
{
    MainActions &a = *m_actions;
    MainServices &s = *m_services;
    // Queued, so that the window closes only once the run has fully ended, its last
    // receivers included.
    connect(&s.searchRun, &SearchRun::searchFinished, this, [this] {
        if (m_closeAfterSearch) {
            m_closeAfterSearch = false;
            close();
            return;
        }
        if (!m_handedOver.isEmpty() && !m_services->searchRun.isRunning())
            openHandedOver(std::exchange(m_handedOver, {}));
    }, Qt::QueuedConnection);
    connect(&s.searchRun, &SearchRun::listFilled, this, [this] { m_refresh->checkWhenDone(); });

    connect(a.mnuSearch, &QAction::triggered, this, &frmMain::openSearchDialog);
    connect(a.mnuRefresh, &QAction::triggered, this, [&s] { s.searchRun.Reload(true); });
    connect(a.mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(a.mnuShow1, &QAction::triggered, this, [this] { setShowMode(ShowFileName); });
    connect(a.mnuShow2, &QAction::triggered, this, [this] { setShowMode(ShowFolderAndFile); });
    connect(a.mnuShow3, &QAction::triggered, this, [this] { setShowMode(ShowFullPath); });
    connect(a.mnuShow4, &QAction::triggered, this, [this] { setShowMode(ShowTitle); });
    connect(a.mnuSmallView, &QAction::triggered, this, &frmMain::mnuSmallView_Click);

    // Each edit of the list brings the menus into line once, when it is done.
    const auto edit = [this](QAction *action, auto run) {
        connect(action, &QAction::triggered, this, [this, run] {
            MenuRefresh::Action refresh(*m_refresh);
            run();
        });
    };
    edit(a.mnuAddfile, [&s] { s.addFile.run(); });
    connect(a.mnuAddMany, &QAction::triggered, this, &frmMain::mnuAddMany_Click);
    edit(a.mnuRemove, [&s] { s.remove.run(); });
    edit(a.mnuReplace, [&s] { s.replace.run(); });
    connect(a.mnuSave, &QAction::triggered, this, [&s] { s.saveList.run(); });
    edit(a.mnuLoad, [&s] { s.loadList.run(); });
    connect(a.mnuClear, &QAction::triggered, this, &frmMain::clearList);
    connect(a.mnuJump, &QAction::triggered, this, &frmMain::openJumpWindow);
    edit(a.mnuUndo, [&s] { s.undo.undo(); });
    a.mnuUndo->setEnabled(false);
    connect(&s.undo, &ListUndo::availabilityChanged, a.mnuUndo, &QAction::setEnabled);

    connect(a.mnuFont, &QAction::triggered, this, [this] { runFontCommand(fontDialog(), *m_look, m_settings); });
    connect(a.mnuBackground, &QAction::triggered, this, &frmMain::mnuBackground_Click);
    connect(a.mnuHT, &QAction::triggered, this, [this] { m_help->showTopic(HelpTopic::MainWindow, this); });
    connect(a.mnuSF, &QAction::triggered, this, [this] { About::submitFeedback(m_launcher, m_messages, this); });
    connect(a.mnuAbout, &QAction::triggered, this, [this] { About::showAbout(m_messages); });
}

void frmMain::openSearchDialog()
{
    frmOpts dialog({m_services->search, [this] { m_services->searchRun.Reload(true); }, m_quellin, m_settings,
                    m_settingsKeys, m_messages, m_DirDlg},
                   this);
    // The dialog is a local object made anew for each opening, so its F1 is attached every time.
    m_help->attach(&dialog, HelpTopic::SearchDialog);
    dialog.exec();
}

void frmMain::clearList()
{
    MenuRefresh::Action refresh(*m_refresh);
    m_services->clearList.run();
}

void frmMain::mnuAddMany_Click()
{
    // Declared before the dialog and so destroyed after it: all that is added during one stay in
    // the dialog settles as one edit.
    MenuRefresh::Action refresh(*m_refresh);
    frmAddMany dialog({m_list, m_messages, m_DirDlg, m_drives, {}, &m_services->undo}, this);
    m_help->attach(&dialog, HelpTopic::AddManyDialog);
    dialog.exec();
}

void frmMain::dropOnList(const QList<QUrl> &urls)
{
    // Files and folders part ways here: files are appended directly, while each folder becomes a
    // search.
    const DroppedPaths dropped
        = splitDrop(urls, [this](const QString &path) { return m_quellin.FolderExists(path); });
    if (!dropped.files.isEmpty()) {
        // Ends with this block, so the added files are settled before a folder search starts and
        // lets events run.
        MenuRefresh::Action refresh(*m_refresh);
        m_list.appendPaths(dropped.files);
        m_list.sort();
    }
    // Each pass overwrites the search state that the search dialog also receives. Dropping folders
    // A and B calls Reload() twice, first with SDir set to A and then to B, both times with all
    // patterns.
    for (const QString &folder : dropped.folders) {
        m_services->search.SDir = folder;
        m_services->search.Exts = allSearchPatterns();
        m_services->searchRun.Reload(false);
    }
}

void frmMain::mnuBackground_Click()
{
    // Remembers whether the window existed before Open(). F1 is attached only to a newly made
    // window, since a second shortcut in the same one would cancel the first.
    const bool fresh = !m_frmBC;
    frmBC::Open(m_frmBC, {*m_look, m_settings, m_quellin, m_FLE, m_colours}, this);
    if (fresh && m_frmBC)
        m_help->attach(m_frmBC, HelpTopic::BackgroundOptions);
}

ProcessKVResult frmMain::runSearchFile(const QString &path)
{
    // A stop asked for during one search of the file ends the whole file.
    SearchRun::Batch batch(m_services->searchRun);
    return ProcessKV(searchFileContext(), path);
}

SearchFileContext frmMain::searchFileContext()
{
    SearchRun &run = m_services->searchRun;
    return {m_services->KV,
            m_list,
            m_services->search,
            [&run](bool AskQ) { run.Reload(AskQ); },
            [this](int mode) { applyShowMode(mode); },
            m_pointer,
            [&run] { return run.stopRequested(); },
            [&run](std::function<void(bool)> then) { run.whenSearched(std::move(then)); }};
}

void frmMain::buildList()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PlayListView *view = buildListView(m_list, central);
    view->setEmptyHint(emptyListHint(*m_actions));
    LV = view;
    m_look = new ListLook(LV);
    // The filters follow font changes, take double clicks, on an entry or on the space
    // around the entries, and take the files and folders dropped on the list.
    LV->installEventFilter(this);
    // Mouse and drag events of an item view arrive at its viewport, key and font events at the
    // view itself, hence a filter on both.
    LV->viewport()->installEventFilter(this);
    // The stretch of 1 gives the list all spare height; the player row below has 0 and keeps its
    // own.
    layout->addWidget(LV, 1);

    // Without a player area the window holds the list alone. Reparenting hands the widget's
    // lifetime to central.
    if (WMP) {
        WMP->setParent(central);
        WMP->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (ArtLabel *art = m_nowPlaying->artArea()) {
            auto *bottom = new QHBoxLayout;
            bottom->setContentsMargins(0, 0, 0, 0);
            bottom->setSpacing(0);
            bottom->addWidget(art, 0, Qt::AlignVCenter);
            bottom->addWidget(WMP, 1);
            layout->addLayout(bottom, 0);
        } else {
            layout->addWidget(WMP, 0);
        }
    }
    setCentralWidget(central);
    connectList();
}

void frmMain::connectList()
{
    m_refresh = new MenuRefresh(m_list, m_services->playback, [this] { CheckMenus(); }, this);
    m_selection = new ListSelection(m_list, *LV, this, [this] { return m_refresh->inAction(); });
    connect(m_refresh, &MenuRefresh::actionEnded, m_selection, &ListSelection::catchUp);
    connect(m_selection, &ListSelection::chosenInView, this, &frmMain::ItemClick);
}

void frmMain::placeWindow()
{
    // The inner area lies below the menu bar; the toolbar, list and player share it.
    const QSize inner(px(9300), px(6375));
    // With a menu bar 25 pixels high, for example, the 620 by 425 inner area makes a window of 620
    // by 450.
    resize(inner.width(), inner.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred in the part of the screen that panels and docks leave free. With no primary
        // screen the position is left to the window system.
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
        FNT = std::make_unique<FontDialog>(m_colours, this);
        primeFontDialog(*FNT, *m_look);
    }
    return *FNT;
}

void frmMain::applyAppearance()
{
    // Read once, then split: the view takes its look, the list its show mode. CheckMenus() is left
    // to runStartup(), which calls it straight afterwards.
    const ListAppearance look = ListAppearance::read(m_settings);
    m_look->apply(look);
    applyShowMode(look.showMode);
}

void frmMain::applyShowMode(int mode)
{
    m_list.setShowMode(mode);
    m_list.SubDir();
    // The check mark follows what the list reports and not the argument, so the menu agrees with
    // the list even if it did not take the mode as given.
    m_actions->checkShowMode(m_list.ShowMode());
}

void frmMain::setShowMode(int mode)
{
    applyShowMode(mode);
    // Sorting moves the selected entry, and its name changes with the mode: the title
    // bar and the compact window follow at once.
    CheckMenus();
}

void frmMain::processStartupFile()
{
    // Media named on the command line come first; the start-up file is then not opened, even if it
    // exists.
    if (!m_startupMedia.isEmpty()) {
        MenuRefresh::Action refresh(*m_refresh);
        openStartupMedia({m_list, m_services->playback, m_messages, {}}, m_startupMedia);
        return;
    }
    if (!m_startupFileExists)
        return;
    MenuRefresh::Action refresh(*m_refresh);
    // Start-up has no use for the not-found indication: the file existed a moment ago.
    openStartupFile({m_list, m_services->playback, m_messages, [this](const QString &path) { runSearchFile(path); }},
                    m_startupFile);
}

void frmMain::openHandedOver(const QStringList &files)
{
    // If nothing is accepted, the window is not brought forward either.
    const QStringList accepted = acceptHandedOverFiles(files, realPathFacts);
    if (accepted.isEmpty())
        return;
    // The files join the list once the running search has brought in what it found, so
    // that they never come between its entries and never before its end.
    if (m_services->searchRun.isRunning()) {
        // Several deliveries during one search pile up in order and are opened together when it
        // finishes. They pass through acceptHandedOverFiles() a second time then.
        m_handedOver += accepted;
        return;
    }
    {
        // The inner block ends the refresh before bringToFront(), so the window comes up with its
        // menus and title already settled.
        MenuRefresh::Action refresh(*m_refresh);
        openStartupMedia({m_list, m_services->playback, m_messages, {}}, accepted);
    }
    bringToFront();
}

void frmMain::tbButtonClick(int index)
{
    // A disabled button sends no click of its own; the isEnabled() tests cover calls that arrive
    // with just an index. Indexes without a case, such as 3, do nothing.
    switch (index) {
    case 1:
        openSearchDialog();
        break;
    case 2:
        if (m_actions->tbRefresh->isEnabled())
            m_services->searchRun.Reload(true);
        break;
    case 4:
        if (m_actions->tbPlay->isEnabled())
            m_services->playback.StartPlaying(false);
        break;
    case 5:
        if (m_actions->tbStop->isEnabled())
            m_services->playback.StopPlaying();
        break;
    default:
        // Repeat and Random are bound to the play order.
        break;
    }
}

void frmMain::showPlaying()
{
    m_actions->showLoaded(true);
    m_sml->setLoaded(true);
}

void frmMain::showStopped()
{
    m_actions->showLoaded(false);
    m_sml->setLoaded(false);
    // Empties the name in the compact window. It returns through applyState(), once a state
    // carries a compact label.
    m_sml->setFilePlaying(QString());
}

void frmMain::CheckMenus()
{
    const FileExistsFn exists = [this](const QString &path) { return m_quellin.FileExists(path); };
    m_refresh->settled();
    // The whole state is first computed as a value from the list, the loaded file and the search
    // patterns, and only then applied to the widgets.
    applyState(checkMenusState(m_list, m_player.fileName(), m_services->search.Exts, exists));

    // Laying out the columns and showing the selection are kept for a changed list, so calls made
    // for other reasons skip that work.
    if (m_refresh->takeListChanged()) {
        layOutListView(*LV, m_list);
        m_selection->show();
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Tried first because during a search this filter can sit on the whole application, where
    // watched may be any object. Returning true stops the event there.
    if (searchKey(watched, event))
        return true;
    if (watched == LV && listKey(event))
        return true;
    if (watched == LV || watched == LV->viewport()) {
        // listEvent() only reacts and lets the event travel on; dragEvent() may consume it.
        listEvent(watched, event);
        if (watched == LV->viewport() && dragEvent(event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::searchKey(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_services->searchRun.isRunning())
        return false;
    if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    m_services->searchRun.requestStop();
    event->accept();
    return true;
}

void frmMain::openJumpWindow()
{
    if (!m_jump) {
        m_jump = std::make_unique<frmJump>(*m_jumpKeeper, this);
        // The list's selection follows the choice; Enter plays it as a double click would.
        connect(m_jump.get(), &frmJump::entryChosen, this, [this](int row) { m_list.select(row); });
        connect(m_jump.get(), &frmJump::playRequested, this, [this](int row) {
            m_list.select(row);
            m_services->playback.onDoubleClick();
        });
    }
    m_jump->show();
    m_jump->raise();
    m_jump->activateWindow();
    m_jump->start(m_list.SelectedEntry());
}

void frmMain::listEvent(QObject *watched, QEvent *event)
{
    // A new list font changes every column's width.
    if (watched == LV && event->type() == QEvent::FontChange && !m_list.isEmpty())
        layOutListView(*LV, m_list);
    // A double click anywhere in the list plays the selected entry; on an entry, the
    // press before it has already made that entry the selected one.
    if (watched == LV->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_services->playback.onDoubleClick();
}

bool frmMain::listKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // A snapshot of the three facts the key's meaning depends on: whether the list is empty,
    // whether a file is loaded, and the play state.
    const ListKeyState state{m_list.isEmpty(), !m_player.fileName().isEmpty(), m_services->playback.playState()};
    switch (listKeyAction(key->key(), key->modifiers(), state)) {
    case ListKeyAction::PassOn:
        return false;
    // Leads to the final return of true, so the key does nothing and the list view never sees it.
    case ListKeyAction::Swallow:
        break;
    case ListKeyAction::PlaySelected:
        m_services->playback.onDoubleClick();
        break;
    // Through the transport commands, so that the desktop's media controls follow.
    case ListKeyAction::Pause:
        m_services->commands.Pause();
        break;
    case ListKeyAction::Resume:
        m_services->commands.Play();
        break;
    }
    return true;
}

bool frmMain::dragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData()->hasUrls() && hasLocalPaths(drag->mimeData()->urls()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True even for a refused drag, so the view's own drag handling cannot change the answer.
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
        // The addresses are captured by value because the event and its data are gone when the
        // queued call runs. Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, [this, urls] { dropOnList(urls); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void frmMain::applyState(const CommandState &state)
{
    m_actions->applyState(state);
    setWindowTitle(state.title);
    // An absent label leaves the compact window's text alone, and with it the entry the mark
    // follows; text and entry change only together.
    if (state.compactLabel) {
        m_sml->setFilePlaying(*state.compactLabel);
        if (m_compactMark)
            m_compactMark->labelShows(m_list.SelectedEntry());
    }
    applyIcon(state.icon, state.iconPath);
}

void frmMain::applyIcon(CommandState::Icon icon, const QString &path)
{
    switch (icon) {
    case CommandState::Icon::Clear:
        m_actions->CurIcon->clear();
        break;
    case CommandState::Icon::Show:
        m_actions->CurIcon->setPixmap(m_quellin.FileIconPicture(path).pixmap(m_actions->CurIcon->size()));
        break;
    case CommandState::Icon::Keep:
        break;
    }
}

void frmMain::ItemClick()
{
    // A lighter step than CheckMenus() for a selection made in the view: only the title and the
    // icon are touched.
    setWindowTitle(titleText(m_list));
    QString path;
    const FileExistsFn exists = [this](const QString &file) { return m_quellin.FileExists(file); };
    const CommandState::Icon icon = selectedIcon(m_list, exists, &path);
    // A Clear result is passed over, so the previous icon stays; CheckMenus() does clear it.
    if (icon != CommandState::Icon::Clear)
        applyIcon(icon, path);
}

void frmMain::mnuSmallView_Click()
{
    // An empty list has no entry for the compact window to name, so the main window stays.
    if (m_list.isEmpty())
        return;
    // Shown before this window hides, so one of the two is visible throughout.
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
    // The compact window wins if both are visible, and the main window is the answer if neither
    // is. The cast gives both branches one type.
    return m_sml->isVisible() ? static_cast<QWidget *>(m_sml.get()) : this;
}

void frmMain::closeMainWindow()
{
    // Goes through closeEvent(), so leaving from the tray also waits for a running search.
    close();
}

void frmMain::setSearchWindowEnabled(bool on)
{
    setEnabled(on);
    // A disabled window's widgets refuse keys, which then pass up to the window: Esc is
    // looked for on the way, before the window refuses it too.
    if (on)
        removeEventFilter(this);
    else
        installEventFilter(this);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // What the search found so far goes into the list first, so that the list's mode is
    // saved and the window closed once the run has ended. A search file ends after this
    // search.
    if (m_services->searchRun.isRunning()) {
        m_services->searchRun.requestStop();
        m_closeAfterSearch = true;
        event->ignore();
        return;
    }
    m_settings.SaveSetting(stored::kSection, stored::kShow, QString::number(m_list.ShowMode()));
    if (m_frmBC)
        m_frmBC->close();
    m_sml->close();
    m_closed = true;
    event->accept();
}

} // namespace kiro
