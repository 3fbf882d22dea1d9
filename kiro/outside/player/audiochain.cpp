#include "outside/player/audiochain.h"

#include "logic/sound/soundsettings.h"

#include <gst/audio/gstaudiobasesink.h>

#include <QByteArray>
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

// A reference of the chain's own to an element the bin will hold too.
GstElementPtr keep(GstElement *element)
{
    return GstElementPtr(element ? GST_ELEMENT(gst_object_ref(element)) : nullptr);
}

// The desktop output's buffer and the segments it is fed in, in microseconds. With the
// defaults (200 ms in 10 ms segments) the sound server asks for more so often that the
// output's threads wake over a hundred times a second for as long as a file plays; a
// buffer of 700 ms in 100 ms segments halves that. Pause, stop, seek and the next file
// empty the buffer at once; a change of the equalizer or of ReplayGain reaches the ear up
// to the buffer's length later (volume too, on an output without a volume of its own).
constexpr gint64 kOutputBufferUs = 700000;
constexpr gint64 kOutputSegmentUs = 100000;

// Called as the desktop output puts its real sink in place, before that sink opens.
void onOutputChosen(GstBin *, GstElement *element, gpointer)
{
    if (GST_IS_AUDIO_BASE_SINK(element))
        g_object_set(element, "buffer-time", kOutputBufferUs, "latency-time", kOutputSegmentUs, nullptr);
}

// Gains above +60 dB count as none anywhere in the media layer: plenty of headroom for
// the chain's own decisions, so rgvolume never lowers them by a peak it assumes.
constexpr double kNoHeadroomLimitDb = 60.0;

const char *const kGainTags[] = {GST_TAG_TRACK_GAIN, GST_TAG_TRACK_PEAK, GST_TAG_ALBUM_GAIN,
                                 GST_TAG_ALBUM_PEAK, GST_TAG_REFERENCE_LEVEL};

void readGain(const GstTagList *tags, const char *name, std::optional<double> *into)
{
    gdouble value = 0;
    if (gst_tag_list_get_double(tags, name, &value))
        *into = value;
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
    } else if (qEnvironmentVariable("TONVELLA_AUDIO_OUTPUT") == QLatin1String("fake")) {
        choice.kind = AudioOutputChoice::Kind::Fake;
    }
    return choice;
}

AudioChain::AudioChain(AudioOutputChoice output)
    : m_output(std::move(output))
{
}

AudioChain::~AudioChain() = default;

GstElement *AudioChain::makeOutput() const
{
    switch (m_output.kind) {
    case AudioOutputChoice::Kind::Desktop: {
        GstElement *sink = make("autoaudiosink", "output");
        if (sink && GST_IS_BIN(sink))
            g_signal_connect(sink, "element-added", G_CALLBACK(onOutputChosen), nullptr);
        return sink;
    }
    case AudioOutputChoice::Kind::Fake: {
        GstElement *sink = make("fakesink", "output");
        if (sink)
            g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    case AudioOutputChoice::Kind::Capture: {
        GstElement *sink = make("filesink", "output");
        if (sink) {
            // Unbuffered (mode 2): a file that is dropped or halted before it ends sends the
            // sink no EOS, and what sounded so far must be in the file all the same.
            g_object_set(sink, "location", QFile::encodeName(m_output.capturePath).constData(), "sync",
                         gboolean(m_output.captureInRealTime), "buffer-mode", 2, nullptr);
        }
        return sink;
    }
    }
    return nullptr;
}

GstElement *AudioChain::makeSink()
{
    GstElement *bin = gst_bin_new("audio-chain");
    GstElement *convert = make("audioconvert", "convert");
    GstElement *rgVolume = make("rgvolume", "replaygain");
    GstElement *limiter = make("rglimiter", "limiter");
    GstElement *toBands = make("audioconvert", "equalizer-convert");
    GstElement *bands = make("equalizer-10bands", "equalizer");
    GstElement *toOutput = make("audioconvert", "output-convert");
    GstElement *output = makeOutput();
    GstElementPtr keptVolume = keep(rgVolume);
    GstElementPtr keptLimiter = keep(limiter);
    GstElementPtr keptBands = keep(bands);
    bool built = false;
    if (m_output.kind == AudioOutputChoice::Kind::Capture) {
        // The samples as the output would take them, in one known format for the reader.
        GstElement *format = make("capsfilter", "capture-format");
        if (format) {
            GstCaps *caps = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
            g_object_set(format, "caps", caps, nullptr);
            gst_caps_unref(caps);
        }
        built = addChain(GST_BIN(bin), {convert, rgVolume, limiter, toBands, bands, toOutput, format, output});
    } else {
        built = addChain(GST_BIN(bin), {convert, rgVolume, limiter, toBands, bands, toOutput, output});
    }
    if (!built) {
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    g_object_set(rgVolume, "album-mode", FALSE, "pre-amp", 0.0, "headroom", kNoHeadroomLimitDb, nullptr);
    GstPad *gainInput = gst_element_get_static_pad(rgVolume, "sink");
    gst_pad_add_probe(gainInput, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &AudioChain::onGainInput, this, nullptr);
    gst_object_unref(gainInput);
    const std::lock_guard lock(m_mutex);
    m_rgVolume = std::move(keptVolume);
    m_limiter = std::move(keptLimiter);
    m_bands = std::move(keptBands);
    m_stream = StreamGains();
    applyGain();
    applyEqualizer();
    return bin;
}

GstPadProbeReturn AudioChain::onGainInput(GstPad *, GstPadProbeInfo *info, gpointer self)
{
    return static_cast<AudioChain *>(self)->takeGainEvent(info);
}

GstPadProbeReturn AudioChain::takeGainEvent(GstPadProbeInfo *info)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
        // Files that follow without a gap share this element: the next one starts bare.
        const std::lock_guard lock(m_mutex);
        m_stream = StreamGains();
        applyGain();
        return GST_PAD_PROBE_OK;
    }
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG)
        return GST_PAD_PROBE_OK;
    GstTagList *tags = nullptr;
    gst_event_parse_tag(event, &tags);
    StreamGains told;
    readGain(tags, GST_TAG_TRACK_GAIN, &told.trackGainDb);
    readGain(tags, GST_TAG_TRACK_PEAK, &told.trackPeak);
    readGain(tags, GST_TAG_ALBUM_GAIN, &told.albumGainDb);
    readGain(tags, GST_TAG_ALBUM_PEAK, &told.albumPeak);
    readGain(tags, GST_TAG_REFERENCE_LEVEL, &told.referenceLevelDb);
    if (told == StreamGains())
        return GST_PAD_PROBE_OK;
    {
        const std::lock_guard lock(m_mutex);
        // A file may tell its values in several tag events; each adds to what it told.
        for (auto [from, to] : {std::pair{&told.trackGainDb, &m_stream.trackGainDb},
                                std::pair{&told.trackPeak, &m_stream.trackPeak},
                                std::pair{&told.albumGainDb, &m_stream.albumGainDb},
                                std::pair{&told.albumPeak, &m_stream.albumPeak},
                                std::pair{&told.referenceLevelDb, &m_stream.referenceLevelDb}}) {
            if (*from)
                *to = *from;
        }
        applyGain();
    }
    GstTagList *rest = gst_tag_list_copy(tags);
    for (const char *name : kGainTags)
        gst_tag_list_remove_tag(rest, name);
    if (gst_tag_list_is_empty(rest)) {
        gst_tag_list_unref(rest);
        return GST_PAD_PROBE_DROP;
    }
    GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_tag(rest);
    gst_event_unref(event);
    return GST_PAD_PROBE_OK;
}

void AudioChain::applyGain()
{
    m_appliedGainDb = replayGainDb(m_replayGain, m_stream);
    if (m_rgVolume)
        g_object_set(m_rgVolume.get(), "fallback-gain", m_appliedGainDb, nullptr);
    if (m_limiter)
        g_object_set(m_limiter.get(), "enabled", gboolean(m_replayGain.preventClipping), nullptr);
}

void AudioChain::applyEqualizer()
{
    if (!m_bands)
        return;
    for (int band = 0; band < EqualizerSettings::kBands; ++band) {
        // Off is every band at 0 dB, where the element passes the sound through untouched.
        const double db = m_equalizer.on ? m_equalizer.bandsDb[size_t(band)] : 0.0;
        g_object_set(m_bands.get(), QByteArray("band" + QByteArray::number(band)).constData(), db, nullptr);
    }
}

void AudioChain::setReplayGain(const ReplayGainSettings &settings)
{
    const std::lock_guard lock(m_mutex);
    m_replayGain = soundsettings::clamped(settings);
    applyGain();
}

void AudioChain::setEqualizer(const EqualizerSettings &settings)
{
    const std::lock_guard lock(m_mutex);
    m_equalizer = soundsettings::clamped(settings);
    applyEqualizer();
}

ReplayGainSettings AudioChain::replayGain() const
{
    const std::lock_guard lock(m_mutex);
    return m_replayGain;
}

EqualizerSettings AudioChain::equalizer() const
{
    const std::lock_guard lock(m_mutex);
    return m_equalizer;
}

double AudioChain::appliedGainDb() const
{
    const std::lock_guard lock(m_mutex);
    return m_appliedGainDb;
}

} // namespace kiro
