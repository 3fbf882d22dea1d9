// A logic file that reaches for a real implementation of ours: the layer check must refuse it.
#include "outside/settings/realsettingsstore.h"

int layerProbeOutside() { return 0; }
