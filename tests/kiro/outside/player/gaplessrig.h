#pragma once

// The real player as the main window wires it, its sound going into a capture file: the
// GStreamer engine under WMP, a play list and the playback sequencing. Shared by the
// gapless tests and bench/kiro-gapbench.

#include "fakes/recordingplaybackview.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

namespace kiro::test {

struct GaplessRig {
    // The sound goes to `capturePath`, at the pace of a real output unless `realTime` is
    // false. `options` may add to the engine's options (its output is set here).
    explicit GaplessRig(const QString &capturePath, bool realTime = true, PlaybinOptions options = {})
    {
        options.output.kind = AudioOutputChoice::Kind::Capture;
        options.output.capturePath = capturePath;
        options.output.captureInRealTime = realTime;
        player = std::make_unique<WMP>(std::make_unique<GstPlaybinEngine>(options));
        playback = std::make_unique<Playback>(list, *player, view, view.order);
        // Before the sequencing, which names the next file from inside the report.
        QObject::connect(player.get(), &MediaPlayer::playStateChanged, player.get(), [this](int, int current) {
            if (current != int(PlayState::Stopped))
                return;
            ended.append(player->fileName());
            joined.append(!player->startedNext().isEmpty());
        });
        QObject::connect(player.get(), &MediaPlayer::playStateChanged, playback.get(),
                         &Playback::onPlayStateChanged);
        QObject::connect(playback.get(), &Playback::playingEntryChanged, playback.get(),
                         [this](int) { handedOver.append(player->fileName()); });
    }
    ~GaplessRig()
    {
        // The player first: it stops the engine, which closes the capture file.
        playback.reset();
        player.reset();
    }

    // Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return done();
    }

    // True once the last entry has ended and stays loaded, or playback stopped.
    bool finished() const
    {
        return playback->playState() == PlayState::Stopped
               && (player->fileName().isEmpty() || (!ended.isEmpty() && ended.last() == player->fileName()));
    }

    PlayList list;
    RecordingPlaybackView view;
    std::unique_ptr<WMP> player;
    std::unique_ptr<Playback> playback;
    // Every name the sequencing handed to the player, in order.
    QStringList handedOver;
    // The file named by each Stopped report, and whether its end joined the next file.
    QStringList ended;
    QList<bool> joined;
};

} // namespace kiro::test
