#pragma once

#include <QString>

#include <atomic>

namespace kiro {

// Reads the length of a media file without playing it aloud. Save list asks it for
// every entry of a duration list. The real one is a GStreamer pipeline that parses the
// file (outside/listfiles/gstdurationprobe.h); tests use a scripted one.
class DurationProbe {
public:
    // Number of a failure of the media layer (no decoder, not media, no duration,
    // timed out); file-layer failures carry the classic file error numbers.
    static constexpr int MediaFailure = 440;

    struct Result {
        bool ok = false;
        double seconds = 0.0;       // the length when ok
        int errorNumber = 0;        // when not ok
        QString description;        // when not ok: what failed, naming the file
    };

    virtual ~DurationProbe() = default;

    // The length of the file at `path` in seconds, or the failure. Blocks until known or
    // failed, within a time limit of the implementation's own. Safe to call from several
    // threads at once. Never throws.
    virtual Result probe(const QString &path) = 0;

    // As probe(), but gives up soon after `cancel` becomes true, with a failure. The
    // default waits for probe() to end.
    virtual Result probeUntil(const QString &path, const std::atomic<bool> &cancel)
    {
        Q_UNUSED(cancel)
        return probe(path);
    }

    // How many probes are worth running at once.
    virtual int parallelism() const { return 1; }
};

// What the window shows while a long duration list is written: how many entries are
// done. The real one is a window-modal progress dialog (outside/listfiles/realsaveprogress.h), so
// no command can run while the list is saved and the window stays painted.
class SaveProgress {
public:
    virtual ~SaveProgress() = default;
    // The save of `total` entries begins.
    virtual void start(int total) = 0;
    // `done` entries have their durations.
    virtual void setDone(int done) = 0;
    // The save has ended, successfully or not.
    virtual void finish() = 0;

    // True when the progress offers a Cancel. It then keeps every other window from the
    // user's input while the save runs, so the reader lets user input through to it.
    virtual bool cancellable() const { return false; }
    // True once the user has asked to cancel the save running now.
    virtual bool cancelled() const { return false; }
};

} // namespace kiro
