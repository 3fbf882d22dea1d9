#pragma once

// What the list command tests share: the list, the player and every seam the commands
// use, and small helpers for the files they read and write.
#include "fakes/fakebusypointer.h"
#include "fakes/fakedurationprobe.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "fakes/recordingmessageboxes.h"
#include "logic/listfiles/addfilecommand.h"
#include "logic/listfiles/listfileformat.h"
#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/loadlistcommand.h"
#include "logic/listfiles/removefilecommand.h"
#include "logic/listfiles/replacefilecommand.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/mainwindow/menurefresh.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/searchfile/plainlistreader.h"

#include <QFile>
#include <QList>

namespace kiro::test {

// Records the hourglass depth at each box, so a test can see the arrow came back first.
class PointerAwareBoxes final : public MessageBoxes {
public:
    PointerAwareBoxes(RecordingMessageBoxes &inner, const FakeBusyPointer &pointer)
        : m_inner(inner)
        , m_pointer(pointer)
    {
    }
    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        depthAtShow.append(m_pointer.depth);
        return m_inner.show(title, text, buttons, icon);
    }
    QList<int> depthAtShow;

private:
    RecordingMessageBoxes &m_inner;
    const FakeBusyPointer &m_pointer;
};

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The play list, the player, playback and every seam the commands use, wired as the
// main window wires them.
struct Rig {
    explicit Rig(const QStringList &paths = {}, int parallel = 1)
        : probe(parallel)
    {
        list.appendPaths(paths);
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    }

    // Runs `command` as the main window does, its menus in line before: CheckMenus once
    // at its end when the list or the playback reported a change meanwhile. A command
    // that changed something without saying so leaves the window's menus behind.
    template <typename Command>
    auto act(Command &command) -> decltype(command.run())
    {
        refresh.settled();
        MenuRefresh::Action action(refresh);
        return command.run();
    }

    // The outcome of ProcessKV for a plain list, with the real reader.
    ProcessKVResult processKv(const QString &path)
    {
        processed.append(path);
        const std::optional<QStringList> lines = PlainListReader::read(path);
        if (!lines)
            return ProcessKVResult::NotFound;
        list.appendPaths(*lines);
        if (!list.isEmpty())
            list.select(0);
        return ProcessKVResult::Done;
    }

    void playSecondWithMarks()
    {
        list.select(1);
        playback.StartPlaying(true);
        for (int i = 0; i < list.count(); ++i)
            list.setRandomDone(i, true);
    }
    bool stopped() const { return player.fileName().isEmpty(); }
    bool noMarks() const { return list.unmarkedCount() == list.count(); }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    FakeFileDialog fle;
    RecordingMessageBoxes boxes;
    FakeBusyPointer busy;
    PointerAwareBoxes messages{boxes, busy};
    FakeDurationProbe probe;
    RecordingSaveProgress progress;
    MenuRefresh refresh{list, playback, [this] { checkMenus(); }};
    int checks = 0;
    // What the list and the player looked like at each CheckMenus.
    QList<int> countAtCheck;
    QList<bool> stoppedAtCheck;
    QStringList processed;
    void checkMenus()
    {
        refresh.settled();
        ++checks;
        countAtCheck.append(list.count());
        stoppedAtCheck.append(stopped());
    }

    SaveListCommand save{list, fle, playback, busy, messages, probe, progress};
    AddFileCommand add{list, fle};
    ReplaceFileCommand replace{list, fle, playback};
    RemoveFileCommand remove{list, playback};
    ClearListCommand clear{list, playback};
    // Load list's Clear list runs as the user's would, the menus brought into line.
    LoadListCommand load{list, fle, messages, [this] { act(clear); },
                         [this](const QString &path) { return processKv(path); }};
};

} // namespace kiro::test
