#include "outside/player/audiochain.h"

#include <QFile>
#include <QtGlobal>

namespace kiro {

namespace {

GstElement *make(const char *factory, const char *name)
{
    return gst_element_factory_make(factory, name);
}

// Links `elements` in order inside `bin` and gives the bin the first one's sink pad.
// Takes the elements whatever the outcome; false when one is missing or will not link.
bool addChain(GstBin *bin, std::initializer_list<GstElement *> elements)
{
    bool complete = true;
    for (GstElement *element : elements) {
        if (element)
            gst_bin_add(bin, element);
        else
            complete = false;
    }
    if (!complete)
        return false;
    GstElement *previous = nullptr;
    for (GstElement *element : elements) {
        if (previous && !gst_element_link(previous, element))
            return false;
        previous = element;
    }
    GstPad *target = gst_element_get_static_pad(*elements.begin(), "sink");
    GstPad *ghost = gst_ghost_pad_new("sink", target);
    gst_object_unref(target);
    return gst_element_add_pad(GST_ELEMENT(bin), ghost);
}

} // namespace

AudioOutputChoice audioOutputFromEnvironment()
{
    AudioOutputChoice choice;
    const QString capture = qEnvironmentVariable("TONVELLA_AUDIO_CAPTURE");
    if (!capture.isEmpty()) {
        choice.kind = AudioOutputChoice::Kind::Capture;
        choice.capturePath = capture;
        choice.captureInRealTime = qEnvironmentVariable("TONVELLA_AUDIO_CAPTURE_FAST") != QLatin1String("1");
    }
    return choice;
}

AudioChain::AudioChain(AudioOutputChoice output)
    : m_output(std::move(output))
{
}

GstElement *AudioChain::makeOutput() const
{
    switch (m_output.kind) {
    case AudioOutputChoice::Kind::Desktop:
        return make("autoaudiosink", "output");
    case AudioOutputChoice::Kind::Fake: {
        GstElement *sink = make("fakesink", "output");
        if (sink)
            g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    case AudioOutputChoice::Kind::Capture: {
        GstElement *sink = make("filesink", "output");
        if (sink) {
            g_object_set(sink, "location", QFile::encodeName(m_output.capturePath).constData(), "sync",
                         gboolean(m_output.captureInRealTime), "async", FALSE, nullptr);
        }
        return sink;
    }
    }
    return nullptr;
}

GstElement *AudioChain::makeSink() const
{
    GstElement *bin = gst_bin_new("audio-chain");
    GstElement *convert = make("audioconvert", "convert");
    GstElement *output = makeOutput();
    bool built = false;
    if (m_output.kind == AudioOutputChoice::Kind::Capture) {
        // The samples as the output would take them, in one known format for the reader.
        GstElement *toFloat = make("audioconvert", "capture-convert");
        GstElement *format = make("capsfilter", "capture-format");
        if (format) {
            GstCaps *caps = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
            g_object_set(format, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
        built = addChain(GST_BIN(bin), {convert, toFloat, format, output});
    } else {
        built = addChain(GST_BIN(bin), {convert, output});
    }
    if (!built) {
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    return bin;
}

} // namespace kiro
