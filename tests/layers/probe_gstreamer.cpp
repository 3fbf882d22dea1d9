// A logic file that reaches for GStreamer: the layer check must refuse it.
#include <gst/gst.h>

int layerProbeGstreamer() { return 0; }
