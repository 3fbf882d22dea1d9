#pragma once

#include "logic/playback/playback.h"
#include "logic/playback/playorder.h"

#include <QList>

#include <functional>
#include <memory>

namespace kiro::test {

// The window's side of playback: counts what it is told to show, and holds the Repeat
// and Random modes a test sets.
class RecordingPlaybackView : public PlaybackView {
public:
    void showPlaying() override { ++playing; }
    void showStopped() override { ++stopped; }
    void CheckMenus() override { ++checks; }

    int playing = 0;
    int stopped = 0;
    int checks = 0;
    PlayOrder order;
};

// Values handed out in turn, starting again after the last, so a random pick can be
// scripted.
inline std::function<double()> cycle(QList<double> values)
{
    auto next = std::make_shared<qsizetype>(0);
    return [values, next] { return values[(*next)++ % values.size()]; };
}

} // namespace kiro::test
