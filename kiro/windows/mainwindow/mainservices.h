#pragma once

#include "logic/listfiles/addfilecommand.h"
#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/listundo.h"
#include "logic/listfiles/loadlistcommand.h"
#include "logic/listfiles/removefilecommand.h"
#include "logic/listfiles/replacefilecommand.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/mainwindow/searchmessages.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/playback/playorder.h"
#include "logic/search/searchrun.h"
#include "logic/search/searchstate.h"
#include "outside/mpris/mprisservice.h"

#include "kv/configfile.h"
#include "trawlex/fs.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kiro {

class SearchHost;
struct MainWindowContext;

// The logic behind the main window's commands. Members are built in declaration order
// and torn down in reverse: whatever holds a reference to another member is declared
// after it, so the remote control goes first and the play list's sequencing last.
struct MainServices {
    // What the window lends the services; every reference must outlive them.
    struct Window {
        PlayList &list;
        PlaybackView &view;
        SearchHost &host;
        std::function<void()> clearList;             // the window's Clear list command
        LoadListCommand::ProcessKvFunction processKv; // Load list's search-file processing
    };

    MainServices(const MainWindowContext &context, const Window &window);

    SearchState search;       // `Exts` and `SDir`
    QStringList lstRaw;       // the hidden result list
    PlayOrder order;          // Repeat and Random
    Playback playback;
    ListUndo undo;            // Clear list, Remove, Replace, Add file and Add many
    ClearListCommand clearList;
    AddFileCommand addFile;
    ReplaceFileCommand replace;
    RemoveFileCommand remove;
    SaveListCommand saveList;
    LoadListCommand loadList;
    PlayerCommands commands;
    // `KV` and `FS`, created and destroyed with the window.
    kv::ConfigFile KV;
    SearchMessages searchMessages;
    trawlex::FS FS;
    SearchRun searchRun;
    // Built once the event loop runs (see frmMain).
    std::unique_ptr<MprisService> mpris;
};

} // namespace kiro
