#include "windows/mainwindow/mainservices.h"

#include "windows/mainwindow/frmmain.h"

namespace kiro {

MainServices::MainServices(const MainWindowContext &context, const Window &window)
    : playback(window.list, context.player, window.view, order),
      clearList(window.list, playback, window.checkMenus),
      addFile(window.list, context.FLE, window.checkMenus),
      replace(window.list, context.FLE, playback, window.checkMenus),
      remove(window.list, playback, window.checkMenus),
      saveList(window.list, context.FLE, playback, context.pointer, context.messages, context.probe,
               context.saveProgress),
      loadList(window.list, context.FLE, context.messages, clearList, window.processKv,
               window.checkMenus),
      commands(window.list, playback, context.player),
      searchMessages(context.messages),
      FS(searchMessages),
      searchRun(SearchRunContext{window.host, window.list, search, lstRaw, FS, context.quellin,
                                 context.messages, context.pointer})
{
}

} // namespace kiro
