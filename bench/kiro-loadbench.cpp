// kiro-loadbench FILE [MODE]
//
// Runs one file through search-file processing exactly as the player does on its
// command line or through Load list (a search file is searched, a plain list is
// appended), then, when MODE is given, switches the display mode to MODE (which
// re-derives every display name and sorts the list). Prints the number of entries.
// No window is shown: this measures the player's own work, not the view's.

#include "outside/busypointer.h"
#include "outside/messageboxes.h"
#include "outside/quellin.h"
#include "playlist/playlist.h"
#include "search/searchhost.h"
#include "search/searchrun.h"
#include "search/searchstate.h"
#include "searchfile/processkv.h"

#include "kv/configfile.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>

#include <cstdio>

namespace {

class FileTests final : public kiro::Quellin {
public:
    bool FileExists(const QString &path) const override { return QFileInfo(path).isFile(); }
    bool FolderExists(const QString &path) const override { return QFileInfo(path).isDir(); }
    int ColourFromName(const QString &) const override { return -1; }
    QIcon FileIconPicture(const QString &) const override { return {}; }
    QImage LoadPictureFile(const QString &) const override { return {}; }
    void SetAlwaysOnTop(QWidget *, bool) const override {}
};

class NoBoxes final : public kiro::MessageBoxes {
public:
    Answer show(const QString &, const QString &, Buttons, Icon) override { return Answer::No; }
};

class NoPointer final : public kiro::BusyPointer {
public:
    void begin() override {}
    void end() override {}
};

class StdErrSink final : public trawlex::MessageSink {
public:
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

class HeadlessHost final : public kiro::SearchHost {
public:
    void setCaption(const QString &) override {}
    void setSearchWindowEnabled(bool) override {}
    void openSearchDialog() override {}
    void clearList() override {}
    void CheckMenus() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: kiro-loadbench FILE [MODE]\n");
        return 2;
    }

    kv::ConfigFile KV;
    kiro::PlayList list;
    kiro::SearchState search;
    QStringList lstRaw;
    HeadlessHost host;
    StdErrSink sink;
    trawlex::FS fs(sink);
    const FileTests quellin;
    NoBoxes boxes;
    NoPointer pointer;
    kiro::SearchRun run({host, list, search, lstRaw, fs, quellin, boxes, pointer});
    const kiro::SearchFileContext context{
        KV, list, search, [&run](bool AskQ) { run.Reload(AskQ); },
        [&list](int mode) {
            list.setShowMode(mode);
            list.SubDir();
        },
        pointer};

    if (kiro::ProcessKV(context, args[1]) == kiro::ProcessKVResult::NotFound) {
        std::fprintf(stderr, "kiro-loadbench: %s not found\n", qPrintable(args[1]));
        return 1;
    }
    if (args.size() == 3) {
        list.setShowMode(args[2].toInt());
        list.SubDir();
    }
    std::printf("%d\n", list.count());
    return 0;
}
