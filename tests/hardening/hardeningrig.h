#pragma once

#include "outside/gstplaybinengine.h"
#include "outside/wmp.h"
#include "playback/playback.h"
#include "playlist/playlist.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace kiro::test {

// The Repeat and Random toggles as the user leaves them; counts the stops shown.
class ToggleView final : public PlaybackView {
public:
    void showPlaying() override {}
    void showStopped() override { ++stopped; }
    void CheckMenus() override { ++checks; }
    bool repeatPressed() const override { return repeat; }
    bool randomPressed() const override { return random; }

    bool repeat = false;
    bool random = false;
    int stopped = 0;
    int checks = 0;
};

// A play list driven by the real player control over GStreamer, its sound sent to a
// fake sink.
struct RealPlayerRig {
    explicit RealPlayerRig(const QStringList &paths)
        : player(std::make_unique<GstPlaybinEngine>(PlaybinOptions{true}))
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
    Playback playback{list, player, view};
};

// Silent 8-bit mono PCM at 8 kHz, `samples` samples long.
inline bool writeSilentWav(const QString &path, quint32 samples)
{
    QByteArray data;
    const auto u32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char(v >> (8 * i)));
    };
    const auto u16 = [&data](quint16 v) {
        data.append(char(v));
        data.append(char(v >> 8));
    };
    data.append("RIFF");
    u32(36 + samples);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);    // PCM
    u16(1);    // mono
    u32(8000); // sample rate
    u32(8000); // bytes per second
    u16(1);    // block align
    u16(8);    // bits per sample
    data.append("data");
    u32(samples);
    data.append(QByteArray(int(samples), char(0x80)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace kiro::test
