#pragma once

#include "logic/mainwindow/commandstate.h"

#include <QObject>

class QAction;
class QActionGroup;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace kiro {

class PlayOrder;

// The main window's commands as the user sees them: the menus, the toolbar `tb` with its
// file icon `CurIcon`, and the state they show. The Repeat and Random buttons are bound
// both ways to the play order. Triggering a command is the window's business: it
// connects to the actions.
class MainActions : public QObject {
    Q_OBJECT
public:
    // Adds the menus to `window`'s menu bar and the toolbar to `window`. `order` must
    // outlive this object.
    MainActions(QMainWindow &window, PlayOrder &order);

    // The enabled state of the commands from a CheckMenus result; the title bar, the
    // icon and the compact label are the window's.
    void applyState(const CommandState &state);
    // Play disabled and Stop enabled while a file is loaded, the opposite otherwise.
    void showLoaded(bool loaded);
    // Checks the display mode's item: 1 file name, 3 full path, 4 title, any other folder
    // and file.
    void checkShowMode(int mode);
    // The position of a toolbar action (1 to 8, separators included), 0 for none.
    int toolbarIndex(QAction *action) const;

    QToolBar *tb = nullptr;
    QLabel *CurIcon = nullptr;

    QAction *tbSearch = nullptr;
    QAction *tbRefresh = nullptr;
    QAction *tbPlay = nullptr;
    QAction *tbStop = nullptr;
    QAction *tbRepeat = nullptr;
    QAction *tbRandom = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuSearch = nullptr;
    QAction *mnuRefresh = nullptr;
    QAction *mnuPlay = nullptr;
    QAction *mnuStop = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuOptions = nullptr;
    QMenu *mnuShow = nullptr;
    QActionGroup *showGroup = nullptr;
    QAction *mnuShow1 = nullptr;
    QAction *mnuShow2 = nullptr;
    QAction *mnuShow3 = nullptr;
    QAction *mnuShow4 = nullptr;
    QAction *mnuFont = nullptr;
    QAction *mnuBackground = nullptr;
    QAction *mnuSmallView = nullptr;
    QMenu *mnuMedia = nullptr;
    QAction *mnuAddfile = nullptr;
    QAction *mnuAddMany = nullptr;
    QAction *mnuRemove = nullptr;
    QAction *mnuReplace = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuLoad = nullptr;
    QAction *mnuClear = nullptr;
    QAction *mnuJump = nullptr;
    QAction *mnuUndo = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHT = nullptr;
    QAction *mnuSF = nullptr;
    QAction *mnuAbout = nullptr;

private:
    void buildFileMenu(QMainWindow &window);
    void buildOptionsMenu(QMainWindow &window);
    void buildMediaMenu(QMainWindow &window);
    void buildHelpMenu(QMainWindow &window);
    void buildToolbar(QMainWindow &window);
    void buildFileIcon();
    void bindOrder(PlayOrder &order);
};

} // namespace kiro
