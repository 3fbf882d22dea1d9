// Includes only what a logic file may: Qt Core and our logic.
#include "logic/playlist/playlist.h"

#include <QString>

int layerProbeClean() { return static_cast<int>(QString().size()); }
