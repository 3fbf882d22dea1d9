/*
 * Builds the main window's menus and toolbar as named actions and keeps their enabled and checked
 * state in step with the program. The constructor runs the builders once, filling the public
 * pointers that the other methods use without a null check. After that, state comes in through
 * applyState, showLoaded and checkShowMode, while Repeat and Random follow the play order through
 * signals. Apart from that pair, no action is connected to a handler here.
 */
#include "windows/mainwindow/mainactions.h"

#include "logic/playback/playorder.h"
#include "logic/playlist/playlist.h"
#include "outside/desktop/themeicon.h"
#include "windows/layout/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace kiro {

namespace {

// The menu owns the action it creates. The default empty key sequence leaves an item without a
// shortcut, as with Exit and Help topics. `name` becomes the object name, by which the action can
// be looked up, so it has to stay plain Latin-1.
QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                 const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

QMenu *addMenu(QMainWindow &window, const char *name, const QString &caption)
{
    QMenu *menu = window.menuBar()->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

MainActions::MainActions(QMainWindow &window, PlayOrder &order)
    : QObject(&window)
{
    // The order matters twice: menus appear on the bar in the order they are added, and
    // buildFileIcon and bindOrder use `tb`, tbRepeat and tbRandom, which are null until
    // buildToolbar has run.
    buildFileMenu(window);
    buildOptionsMenu(window);
    buildMediaMenu(window);
    buildHelpMenu(window);
    buildToolbar(window);
    buildFileIcon();
    bindOrder(order);
}

void MainActions::buildFileMenu(QMainWindow &window)
{
    mnuFile = addMenu(window, "mnuFile", QStringLiteral("&File"));
    mnuSearch = addItem(mnuFile, "mnuSearch", QStringLiteral("S&earch"), QKeySequence(Qt::Key_F3));
    mnuRefresh = addItem(mnuFile, "mnuRefresh", QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5));
    mnuFile->addSeparator();
    mnuPlay = addItem(mnuFile, "mnuPlay", QStringLiteral("&Play"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuStop = addItem(mnuFile, "mnuStop", QStringLiteral("&Stop"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFile->addSeparator();
    mnuExit = addItem(mnuFile, "mnuExit", QStringLiteral("&Exit"));
}

void MainActions::buildOptionsMenu(QMainWindow &window)
{
    mnuOptions = addMenu(window, "mnuOptions", QStringLiteral("&Options"));
    mnuShow = mnuOptions->addMenu(QStringLiteral("&Show"));
    // A submenu is two objects, the QMenu and the action that opens it. The action takes the plain
    // name `mnuShow`, so the menu needs a different one to keep a lookup by name unambiguous.
    mnuShow->setObjectName(QStringLiteral("mnuShowMenu"));
    mnuShow->menuAction()->setObjectName(QStringLiteral("mnuShow"));
    mnuShow1 = addItem(mnuShow, "mnuShow1", QStringLiteral("&File name"),
                       QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnuShow2 = addItem(mnuShow, "mnuShow2", QStringLiteral("Folder &and file name"),
                       QKeySequence(Qt::CTRL | Qt::Key_F2));
    mnuShow3 = addItem(mnuShow, "mnuShow3", QStringLiteral("Full &path"),
                       QKeySequence(Qt::CTRL | Qt::Key_F3));
    mnuShow4 = addItem(mnuShow, "mnuShow4", QStringLiteral("&Title"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The exclusive group makes the four modes behave as radio items: checking one unchecks the
    // one checked before, which is why checkShowMode only ever sets an item and never clears one.
    showGroup = new QActionGroup(this);
    showGroup->setExclusive(true);
    for (QAction *item : {mnuShow1, mnuShow2, mnuShow3, mnuShow4}) {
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
}

void MainActions::buildMediaMenu(QMainWindow &window)
{
    mnuMedia = addMenu(window, "mnuMedia", QStringLiteral("&Media"));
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
    mnuMedia->addSeparator();
    mnuJump = addItem(mnuMedia, "mnuJump", QStringLiteral("&Jump to file..."),
                      QKeySequence(Qt::CTRL | Qt::Key_J));
    // After the list's own commands, which keep their places.
    mnuUndo = addItem(mnuMedia, "mnuUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void MainActions::buildHelpMenu(QMainWindow &window)
{
    mnuHelp = addMenu(window, "mnuHelp", QStringLiteral("&Help"));
    mnuHT = addItem(mnuHelp, "mnuHT", QStringLiteral("&Help topics..."));
    mnuSF = addItem(mnuHelp, "mnuSF", QStringLiteral("&Submit feedback..."), QKeySequence(Qt::Key_F7));
    mnuAbout = addItem(mnuHelp, "mnuAbout", QStringLiteral("&About..."),
                       QKeySequence(Qt::SHIFT | Qt::Key_F1));
}

void MainActions::buildToolbar(QMainWindow &window)
{
    tb = window.addToolBar(QStringLiteral("tb"));
    tb->setObjectName(QStringLiteral("tb"));
    tb->setMovable(false);
    tb->setFloatable(false);
    // Without this, a right click on the toolbar would reach the main window's own context menu,
    // which offers to hide toolbars.
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The buttons get no shortcut of their own. The keys in the tips belong to the matching menu
    // items, so a shortcut changed in a menu must be changed in the tip text here too.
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
}

void MainActions::buildFileIcon()
{
    // An empty expanding widget takes up the free width, which pushes the icon to the right end of
    // the toolbar.
    auto *spring = new QWidget(tb);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(spring);

    // The side is used again for the margin below, where integer division rounds down: a side of
    // 17 would leave 8 pixels free.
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
}

void MainActions::bindOrder(PlayOrder &order)
{
    // The buttons take the order's present state before anything is connected, so this first
    // setting does not call back into the order.
    tbRepeat->setChecked(order.repeat());
    tbRandom->setChecked(order.random());
    connect(tbRepeat, &QAction::toggled, &order, &PlayOrder::setRepeat);
    connect(tbRandom, &QAction::toggled, &order, &PlayOrder::setRandom);
    // The two directions do not chase each other: QAction emits toggled only when its state really
    // changes. After a click on Repeat, setRepeat(true) may report repeatChanged(true), but the
    // button is already checked, so setChecked does nothing and the round ends.
    connect(&order, &PlayOrder::repeatChanged, tbRepeat, &QAction::setChecked);
    connect(&order, &PlayOrder::randomChanged, tbRandom, &QAction::setChecked);
}

// Menu items and their toolbar twins are set together so they cannot disagree. Play and Stop are
// also written by showLoaded, so whichever of the two ran last decides their state.
void MainActions::applyState(const CommandState &state)
{
    mnuPlay->setEnabled(state.playEnabled);
    tbPlay->setEnabled(state.playEnabled);
    mnuStop->setEnabled(state.stopEnabled);
    tbStop->setEnabled(state.stopEnabled);
    // Disabling the submenu's own action closes off all four display modes at once. Commands not
    // named in this method, such as Add file, Load list and Undo, keep the state they have.
    for (QAction *item : {mnuShow->menuAction(), mnuSmallView, mnuRemove, mnuReplace, mnuSave,
                          mnuClear, mnuJump})
        item->setEnabled(state.listCommandsEnabled);
    mnuRefresh->setEnabled(state.refreshEnabled);
    tbRefresh->setEnabled(state.refreshEnabled);
}

void MainActions::showLoaded(bool loaded)
{
    mnuPlay->setEnabled(!loaded);
    tbPlay->setEnabled(!loaded);
    mnuStop->setEnabled(loaded);
    tbStop->setEnabled(loaded);
}

// setChecked emits toggled but not triggered, so showing a mode here does not count as the user
// choosing it.
void MainActions::checkShowMode(int mode)
{
    switch (mode) {
    case ShowFileName: mnuShow1->setChecked(true); break;
    case ShowFullPath: mnuShow3->setChecked(true); break;
    case ShowTitle: mnuShow4->setChecked(true); break;
    // Any value without a case of its own falls back to folder and file name, so one item is
    // checked whatever mode is passed.
    default: mnuShow2->setChecked(true); break;
    }
}

int MainActions::toolbarIndex(QAction *action) const
{
    // Separators are actions too, so they count: Search is 1, Refresh 2, the first separator 3 and
    // Play 4, up to Random at 8. indexOf gives -1 for an action not on the toolbar, which the
    // added 1 turns into 0.
    return int(tb->actions().indexOf(action)) + 1;
}

} // namespace kiro
