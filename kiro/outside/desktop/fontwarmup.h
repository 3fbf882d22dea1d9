#pragma once

#include <thread>

namespace kiro {

// Loads fontconfig's configuration and font caches on a thread of its own while the
// toolkit connects to the display and the main window is built; the first text the
// window lays out then finds them ready instead of reading them itself (about 2 ms of
// start-up, on the main thread's path to a visible window). Fontconfig is thread-safe:
// should the toolkit ask before the thread is done, both build the same configuration
// and one is kept. Made once, before the application object; waits for the thread when
// destroyed.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup &) = delete;
    FontWarmup &operator=(const FontWarmup &) = delete;

private:
    std::thread m_thread;
};

} // namespace kiro
