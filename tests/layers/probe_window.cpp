// A logic file that reaches for a window of ours: the layer check must refuse it.
#include "windows/search/frmopts.h"

int layerProbeWindow() { return 0; }
