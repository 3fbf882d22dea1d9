/*
 * Builds the program's outside services on the stack of main, hands them to the main window and
 * runs Qt's event loop until the program ends. Locals are destroyed in reverse order, so the
 * services must be declared before the window that uses them, and the application object before
 * everything else, since Qt needs it before the first widget.
 */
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

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    kiro::RealSettingsStore settings;
    kiro::RealQuellin quellin;
    kiro::RealMessageBoxes messages;
    kiro::RealDocumentLauncher launcher;
    kiro::RealFileDialog fileDialog;
    kiro::RealBusyPointer pointer;
    kiro::RealFolderChooser folderChooser;
    kiro::RealSettingsKeys settingsKeys;
    kiro::GstDurationProbe probe;
    kiro::RealSaveProgress saveProgress;
    kiro::WMP player(std::make_unique<kiro::GstPlaybinEngine>());

    // The first argument is the program's own name, which the window must not take for a file.
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    // The window takes the player's widget over and is destroyed before the player.
    kiro::frmMain window(kiro::MainWindowContext{player, player.widget(), quellin, settings,
                                                 messages, launcher, fileDialog, pointer,
                                                 folderChooser, probe, saveProgress,
                                                 settingsKeys,
                                                 QCoreApplication::applicationDirPath(),
                                                 arguments, true});
    // These two were built before the window existed, so they learn of it only now.
    messages.setParent(&window);
    saveProgress.setOwner(&window);
    window.show();
    // Runs with the window already shown but before the event loop starts.
    window.processStartupFile();
    return app.exec();
}
