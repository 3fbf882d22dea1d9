/*
 * Wires the main window's commands together from what the window lends and what the context
 * supplies.
 */
#include "windows/mainwindow/mainservices.h"

#include "interfaces/quellin.h"
#include "windows/mainwindow/frmmain.h"

namespace kiro {

// Initializers run in the order the header declares the members, not the order written here.
// `order`, `search` and `lstRaw` are default-built before the members that take them.
MainServices::MainServices(const MainWindowContext &context, const Window &window)
    : playback(window.list, context.player, window.view, order),
      undo(window.list),
      clearList(window.list, playback),
      addFile(window.list, context.FLE),
      replace(window.list, context.FLE, playback),
      remove(window.list, playback),
      saveList(window.list, context.FLE, playback, context.pointer, context.messages, context.probe,
               context.saveProgress),
      loadList(window.list, context.FLE, context.messages, window.clearList, window.processKv),
      commands(window.list, playback, context.player),
      searchMessages(context.messages),
      FS(searchMessages),
      searchRun(SearchRunContext{window.host, window.list, search, lstRaw, FS, context.quellin,
                                 context.messages, context.pointer, context.searchAhead})
{
    // These four commands share one undo store, so a single Undo serves them all.
    clearList.setUndo(&undo);
    addFile.setUndo(&undo);
    replace.setUndo(&undo);
    remove.setUndo(&undo);
}

} // namespace kiro
