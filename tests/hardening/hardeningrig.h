#pragma once

#include "fakes/silentwav.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"
#include "logic/playback/playback.h"
#include "logic/playback/playorder.h"
#include "logic/playlist/playlist.h"

#include <QStringList>

#include <memory>

namespace kiro::test {

// The Repeat and Random toggles as the user leaves them; counts the stops shown.
class ToggleView final : public PlaybackView {
public:
    void showPlaying() override {}
    void showStopped() override { ++stopped; }
    void CheckMenus() override { ++checks; }

    PlayOrder order;
    int stopped = 0;
    int checks = 0;
};

// A play list driven by the real player control over GStreamer, its sound sent to a
// fake sink.
struct RealPlayerRig {
    static PlaybinOptions fakeSound()
    {
        PlaybinOptions options;
        options.fakeAudioSink = true;
        return options;
    }

    explicit RealPlayerRig(const QStringList &paths)
        : player(std::make_unique<GstPlaybinEngine>(fakeSound()))
    {
        list.appendPaths(paths);
        list.select(0);
    }

    // Lets the sequencing follow the player, as the main window does. Observers connected
    // before this see each report while the file it concerns is still loaded.
    void wire() { QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged); }

    PlayList list;
    WMP player;
    ToggleView view;
    Playback playback{list, player, view, view.order};
};

} // namespace kiro::test
