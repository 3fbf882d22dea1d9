#pragma once

#include "windows/mainwindow/frmmain.h"
#include "outside/listfiles/gstdurationprobe.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/desktop/realbusypointer.h"
#include "outside/desktop/realcolourchooser.h"
#include "outside/desktop/realdocumentlauncher.h"
#include "outside/desktop/realdrivelist.h"
#include "outside/desktop/realfiledialog.h"
#include "outside/desktop/realfolderchooser.h"
#include "outside/desktop/realmessageboxes.h"
#include "outside/desktop/realquellin.h"
#include "outside/desktop/realtrayicon.h"
#include "outside/instance/dbusinstancechannel.h"
#include "outside/listfiles/realsaveprogress.h"
#include "outside/settings/realsettingsstore.h"
#include "outside/player/wmp.h"
#include "outside/settings/realsettingskeys.h"
#include "outside/tags/sqlitetagcache.h"
#include "outside/tags/guardedtagreader.h"
#include "outside/nowplaying/dbusnotifier.h"
#include "outside/nowplaying/coverartfinder.h"

#include <QCoreApplication>
#include <memory>

namespace kiro {

// The real outside world of the main window, in one place for the program and for the
// benchmarks that build the window as the program does. Nothing here starts GStreamer:
// the player and the probe do that on first use. Must outlive the window built from it.
struct RealOutside {
    RealSettingsStore settings;
    RealQuellin quellin;
    RealMessageBoxes messages;
    RealDocumentLauncher launcher;
    RealFileDialog fileDialog;
    RealBusyPointer pointer;
    RealFolderChooser folderChooser;
    RealSettingsKeys settingsKeys{&settings};
    RealDriveList drives;
    RealColourChooser colours;
    GstDurationProbe probe;
    RealSaveProgress saveProgress;
    // Before the player, whose engine sends its sound through it.
    AudioChain sound{audioOutputFromEnvironment()};
    WMP player{std::make_unique<GstPlaybinEngine>(playbinOptionsFromEnvironment(), &sound)};
    GuardedTagReader tagReader;
    SqliteTagCache tagCache;
    // Embedded pictures are read by TagLib like tags, so in the same guarded processes.
    CoverArtFinder artFinder{{}, {}, [this](const QString &path, qint64 maxBytes) {
                                 return tagReader.picture(path, maxBytes);
                             }};
    DBusNotifier notifier;
    DBusInstanceChannel instances;
    RealTrayIcon tray;

    // Settings that cannot be saved are told once in the player's status line: it does
    // not interrupt the user, where a message box would at every start and at exit.
    RealOutside()
    {
        settings.onSavesRefused([this](const QString &text) { player.showStatus(text); });
    }

    // The window's context over these objects; the window takes the player's widget over.
    // With `remoteControl` the player is also the one later starts hand their files to.
    MainWindowContext context(const QStringList &arguments, bool remoteControl)
    {
        return MainWindowContext{player, player.widget(), quellin, settings, messages,
                                 launcher, fileDialog, pointer, folderChooser, probe,
                                 saveProgress, settingsKeys, drives, colours,
                                 QCoreApplication::applicationDirPath(), arguments,
                                 remoteControl, &tagReader, &tagCache, &artFinder, &notifier,
                                 remoteControl ? &instances : nullptr, &tray, &sound};
    }

    // Lets the boxes, the file dialog and the progress dialog belong to the window once
    // it exists. The folder chooser is told its owner by each caller.
    void adopt(QWidget *window)
    {
        messages.setParent(window);
        fileDialog.setOwner(window);
        saveProgress.setOwner(window);
    }
};

} // namespace kiro
