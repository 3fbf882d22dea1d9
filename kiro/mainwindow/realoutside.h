#pragma once

#include "mainwindow/frmmain.h"
#include "outside/gstdurationprobe.h"
#include "outside/gstplaybinengine.h"
#include "outside/realbusypointer.h"
#include "outside/realdocumentlauncher.h"
#include "outside/realfiledialog.h"
#include "outside/realfolderchooser.h"
#include "outside/realmessageboxes.h"
#include "outside/realquellin.h"
#include "outside/realsaveprogress.h"
#include "outside/realsettingsstore.h"
#include "outside/wmp.h"
#include "search/realsettingskeys.h"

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
    RealSettingsKeys settingsKeys;
    GstDurationProbe probe;
    RealSaveProgress saveProgress;
    WMP player{std::make_unique<GstPlaybinEngine>()};

    // The window's context over these objects; the window takes the player's widget over.
    MainWindowContext context(const QStringList &arguments, bool remoteControl)
    {
        return MainWindowContext{player, player.widget(), quellin, settings, messages,
                                 launcher, fileDialog, pointer, folderChooser, probe,
                                 saveProgress, settingsKeys,
                                 QCoreApplication::applicationDirPath(), arguments,
                                 remoteControl};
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
