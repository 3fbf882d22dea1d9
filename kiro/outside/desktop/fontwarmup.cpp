/*
 * Runs FcInit on a thread that the destructor joins.
 */
#include "outside/desktop/fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace kiro {

FontWarmup::FontWarmup()
    : m_thread([] { FcInit(); })
{
}

FontWarmup::~FontWarmup()
{
    // Destroying a still joinable std::thread calls std::terminate.
    m_thread.join();
}

} // namespace kiro
