#pragma once

#include "outside/mpris/mpriswindow.h"
#include "interfaces/searchhost.h"
#include "logic/mainwindow/commandstate.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/processkv.h"
#include "logic/text/elidedtext.h"
#include "windows/mainwindow/mainservices.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QListView;
class QModelIndex;
class QUrl;

namespace kiro {

class frmJump;
class JumpKeeper;

class BusyPointer;
class ColourChooser;
class DocumentLauncher;
class DriveList;
class DurationProbe;
class FileDialog;
class FolderChooser;
class FontDialog;
class Help;
class ListTags;
class SearchAhead;
class NowPlaying;
class ArtFinder;
class DesktopNotifier;
class ListLook;
class ListSelection;
class MainActions;
class MenuRefresh;
class MediaPlayer;
class MessageBoxes;
class Quellin;
class SaveProgress;
class SettingsKeys;
class SettingsStore;
class SoundMenu;
class SoundShaping;
class TagCache;
class TagReader;
class InstanceChannel;
class TrayIcon;
class TrayWiring;
class frmBC;
class frmSml;
class CompactMark;

// The outside world of the main window. The references must outlive the window.
struct MainWindowContext {
    MediaPlayer &player;          // `WMP`
    QWidget *playerArea;          // the player's widget for the bottom edge, taken over by
                                  // the window; may be null
    const Quellin &quellin;       // `Quellin`
    SettingsStore &settings;      // the per-user settings store
    MessageBoxes &messages;       // every message box of the window and its commands
    DocumentLauncher &launcher;   // `RunDoc`: feedback, and the help file when it exists
    FileDialog &FLE;              // the shared file dialog
    BusyPointer &pointer;         // the hourglass
    FolderChooser &DirDlg;        // the folder chooser of the search and add-many dialogs
    DurationProbe &probe;         // the durations of a duration list
    SaveProgress &saveProgress;   // the progress of a long duration list
    const SettingsKeys &settingsKeys; // the search history keys in the settings store
    const DriveList &drives;      // `drv` of the add-many dialog
    ColourChooser &colours;       // `Colour` of the font dialog and the background options
    QString programFolder;        // the folder the program runs from
    QStringList arguments;        // the command line without the program name
    // Offers the player to the desktop's media keys and controls on the session bus.
    bool remoteControl = false;
    // The tags of the list's entries (Title mode, tool tips, the list's length); with
    // either null no tags are read.
    TagReader *tagReader = nullptr;
    TagCache *tagCache = nullptr;
    // The playing file's art beside the player area and for the remote control; null:
    // no art and no art area.
    ArtFinder *artFinder = nullptr;
    // Desktop notifications of new files, when the user asks for them; null: none.
    DesktopNotifier *notifier = nullptr;
    // Where later starts of the player hand their media files over; null: they start
    // windows of their own.
    InstanceChannel *instances = nullptr;
    // The system tray icon of the "Show in tray" option; null: the desktop has no tray.
    TrayIcon *tray = nullptr;
    // ReplayGain and the equalizer of the sound output; null leaves the sound commands out.
    SoundShaping *sound = nullptr;
    // The start-up search file's first search, walked while the program started; its
    // search takes the walk over. Null: every search walks from its own start.
    SearchAhead *searchAhead = nullptr;
};

// The main window: the play list `LV`, the toolbar `tb`, the player area `WMP` along the
// bottom, the menus, and the start-up and close sequences. It shows what the logic in
// MainServices does: the sequencing writes its commands and the compact window through
// the playback view, and a search run shows its progress in the title bar and disables
// the window while it walks.
class frmMain : public QMainWindow, public PlaybackView, public SearchHost, public MprisWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence up to and including deciding
    // whether the command line names an existing file; the window is not shown.
    explicit frmMain(const MainWindowContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    // PlaybackView
    void showPlaying() override;
    void showStopped() override;
    // Brings the commands, the title bar, `CurIcon` and the compact window's label into
    // line with the list, the player's file name and `Exts`. Lays the list out again only
    // when it changed since the last call. Serves both the playback view and the search
    // host.
    void CheckMenus() override;

    // SearchHost
    void setCaption(const QString &caption) override { setWindowTitle(elidedText(caption)); }
    // Also takes Esc, which ends a running search, while the window is disabled.
    void setSearchWindowEnabled(bool on) override;
    // The Search command: the search dialog, modal; returns once it closed.
    void openSearchDialog() override;
    // The Clear list command.
    void clearList() override;

    // MprisWindow
    QWidget *shownWindow() override;
    void closeMainWindow() override;

    // The last step of start-up: when the command line named an existing file, opens it
    // by its kind (openStartupFile: media plays, a search file searches, a text file is
    // read as a plain list, anything else is refused with a box) and brings the menus
    // into line; when it named several media files, one per argument, opens them all as
    // one is opened (openStartupMedia); otherwise does nothing. Call once, after show().
    void processStartupFile();
    // True once a close of the window has been accepted. Before the event loop runs a
    // closed last window cannot end it, so the caller ends the program itself.
    bool hasClosed() const { return m_closed; }

    // Files another start of the player handed over: the acceptable media files among
    // them (acceptHandedOverFiles) are opened as a start-up media file is, and the window
    // the user has of the player comes to the front. Nothing happens when none is
    // acceptable. While a search runs they wait until it has returned.
    void openHandedOver(const QStringList &files);

    // Acts on the toolbar button at `index` (1 to 8, separators included) as a click does.
    void tbButtonClick(int index);

    PlayList &playList() { return m_list; }
    const PlayList &playList() const { return m_list; }
    Playback &playback() { return m_services->playback; }
    // The remote control's commands and status.
    PlayerCommands &playerCommands() { return m_services->commands; }
    frmSml &compactWindow() { return *m_sml; }

    // The pattern list a search looks for; Refresh is enabled exactly when it is not empty.
    const QString &Exts() const { return m_services->search.Exts; }
    void setExts(const QString &exts) { m_services->search.Exts = exts; }
    // The folder in which a search starts.
    const QString &SDir() const { return m_services->search.SDir; }
    void setSDir(const QString &folder) { m_services->search.SDir = folder; }

    // The help file fixed at start, and the start-up file named by the command line.
    const QString &helpFile() const { return m_helpFile; }
    const QString &startupFile() const { return m_startupFile; }
    bool startupFileExists() const { return m_startupFileExists; }

    // Sets the display mode, re-derives and sorts the list, checks the mode's item and
    // refreshes the commands. A mode outside 1..4 becomes 2.
    void setShowMode(int mode);

protected:
    // Saves the display mode, then closes the Background Options window (which saves its
    // settings) and the compact window; playback goes on until the program ends. While a
    // search runs the window closes as soon as that search has returned; the searches of
    // a search file still to come are skipped.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildServices(const MainWindowContext &context);
    void buildList();
    // The menus and the layout follow changes of the list; the view shows the list's
    // selection.
    void connectList();
    void placeWindow();
    void connectCommands();
    void connectPlayer();
    void connectCompactWindow();
    void startRemoteControl();
    void connectTray(const MainWindowContext &context);
    // A click on the tray icon: hides the window the user has of the player while it is
    // shown, shows the main window otherwise.
    void showOrHideFromTray();
    void bringToFront();
    void runStartup(const MainWindowContext &context);
    void applyAppearance();
    // The display mode into the list and the menu, without CheckMenus.
    void applyShowMode(int mode);
    // The font dialog `FNT`, primed from the list.
    FontDialog &fontDialog();
    void mnuBackground_Click();
    void mnuAddMany_Click();
    void dropOnList(const QList<QUrl> &urls);
    ProcessKVResult runSearchFile(const QString &path);
    SearchFileContext searchFileContext();
    void applyState(const CommandState &state);
    void applyIcon(CommandState::Icon icon, const QString &path);
    void ItemClick();
    void mnuSmallView_Click();
    void SmlClose_Click();
    // Media > Jump to file: the jump window over the list, made at its first use, the
    // selected entry chosen in it.
    void openJumpWindow();
    void listEvent(QObject *watched, QEvent *event);
    // Return and Enter play the selected entry, Space pauses and resumes (listKeyAction);
    // true when the key was taken.
    bool listKey(QEvent *event);
    bool dragEvent(QEvent *event);
    // Esc, while a search runs: the search file ends after this search.
    bool searchKey(QObject *watched, QEvent *event);

    MediaPlayer &m_player;
    const Quellin &m_quellin;
    SettingsStore &m_settings;
    MessageBoxes &m_messages;
    DocumentLauncher &m_launcher;
    FileDialog &m_FLE;
    BusyPointer &m_pointer;
    FolderChooser &m_DirDlg;
    const SettingsKeys &m_settingsKeys;
    const DriveList &m_drives;
    ColourChooser &m_colours;

    PlayList m_list;
    // Before the jump window, which reads its tags.
    std::unique_ptr<ListTags> m_tags;
    std::unique_ptr<frmSml> m_sml;
    // The jump window's index, made at the first jump and kept current from then on.
    std::unique_ptr<JumpKeeper> m_jumpKeeper;
    std::unique_ptr<frmJump> m_jump; // made at its first use
    std::unique_ptr<MainServices> m_services;
    // Refers to the services: goes before them.
    std::unique_ptr<NowPlaying> m_nowPlaying;
    bool m_closeAfterSearch = false;
    bool m_closed = false;

    ListLook *m_look = nullptr;
    std::unique_ptr<FontDialog> FNT;
    QPointer<frmBC> m_frmBC;
    std::unique_ptr<Help> m_help;

    QString m_helpFile;
    QString m_startupFile;
    bool m_startupFileExists = false;
    // Several media files on the command line, each an argument of its own; otherwise empty.
    QStringList m_startupMedia;
    QStringList m_handedOver; // waiting for the running search
    TrayWiring *m_tray = nullptr;


    MainActions *m_actions = nullptr;
    SoundMenu *m_sound = nullptr; // null without a sound chain
    CompactMark *m_compactMark = nullptr; // a child of the compact window
    MenuRefresh *m_refresh = nullptr;
    ListSelection *m_selection = nullptr;
    QListView *LV = nullptr;
    QWidget *WMP = nullptr;
};

} // namespace kiro
