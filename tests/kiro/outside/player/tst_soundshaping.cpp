// ReplayGain and the equalizer as heard: files made here play through the real engine
// into a capture of the samples it would have sent to the sound card, whose levels are
// measured.
#include "outside/player/audiochain.h"
#include "outside/player/gstplaybinengine.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kiro;
using Mode = ReplayGainSettings::Mode;

Q_DECLARE_METATYPE(kiro::ReplayGainSettings)

namespace {

constexpr int kRate = 44100;
constexpr int kWaitMs = 30000;
constexpr double kToneAmplitude = 0.25;
// A sine's RMS is its amplitude over the square root of two.
const double kToneDb = 20.0 * std::log10(kToneAmplitude / std::sqrt(2.0));

// Writes a mono FLAC of a sine, tagged with `tags` (a tag list in GStreamer's text form,
// or empty for none). False when GStreamer could not make it.
bool writeTone(const QString &path, int frequency, double amplitude, double seconds, const QString &tags)
{
    const int buffers = int(seconds * 10);
    QString description = QStringLiteral("audiotestsrc wave=sine freq=%1 volume=%2 num-buffers=%3 "
                                         "samplesperbuffer=%4 ! audio/x-raw,rate=%5,channels=1 ! ")
                              .arg(frequency).arg(amplitude).arg(buffers).arg(kRate / 10).arg(kRate);
    if (!tags.isEmpty())
        description += QStringLiteral("taginject tags=\"%1\" ! ").arg(tags);
    description += QStringLiteral("audioconvert ! flacenc ! filesink location=\"%1\"").arg(path);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) {
        qWarning("%s", error->message);
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

QString gainTags(double trackGain, double trackPeak, double albumGain, double albumPeak)
{
    return QStringLiteral("replaygain-track-gain=(double)%1,replaygain-track-peak=(double)%2,"
                          "replaygain-album-gain=(double)%3,replaygain-album-peak=(double)%4")
        .arg(trackGain).arg(trackPeak).arg(albumGain).arg(albumPeak);
}

std::vector<float> readCapture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The RMS level in dBFS of seconds [from, to) of the capture.
double levelDb(const std::vector<float> &samples, double from, double to)
{
    const size_t begin = size_t(from * kRate);
    const size_t end = std::min(samples.size(), size_t(to * kRate));
    if (end <= begin)
        return -200.0;
    double sum = 0.0;
    for (size_t index = begin; index < end; ++index)
        sum += double(samples[index]) * samples[index];
    return 10.0 * std::log10(sum / double(end - begin) + 1e-20);
}

float peakOf(const std::vector<float> &samples)
{
    float peak = 0.0F;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

} // namespace

class TestSoundShaping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void replayGainByMode_data();
    void replayGainByMode();
    void preventClipping_data();
    void preventClipping();
    void equalizerBand_data();
    void equalizerBand();
    void changesAreHeardAtOnce_data();
    void changesAreHeardAtOnce();

private:
    // Plays `files` one straight after the other, fast, and returns the capture.
    std::vector<float> play(AudioChain &chain, const QStringList &files);
    QString capturePath(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    QString m_minus6;
    QString m_plus3;
    QString m_bare;
    QString m_loud;
    QString m_tone947;
    QString m_tone237;
    QString m_long;
};

void TestSoundShaping::initTestCase()
{
    QVERIFY(m_dir.isValid());
    gst_init(nullptr, nullptr);
    m_minus6 = m_dir.filePath("minus6.flac");
    m_plus3 = m_dir.filePath("plus3.flac");
    m_bare = m_dir.filePath("bare.flac");
    m_loud = m_dir.filePath("loud.flac");
    m_tone947 = m_dir.filePath("tone947.flac");
    m_tone237 = m_dir.filePath("tone237.flac");
    m_long = m_dir.filePath("long.flac");
    // One album: both tracks share its gain. The peaks are those of the tone.
    QVERIFY(writeTone(m_minus6, 1000, kToneAmplitude, 1.0, gainTags(-6, kToneAmplitude, -1, kToneAmplitude)));
    QVERIFY(writeTone(m_plus3, 1000, kToneAmplitude, 1.0, gainTags(3, kToneAmplitude, -1, kToneAmplitude)));
    QVERIFY(writeTone(m_bare, 1000, kToneAmplitude, 1.0, QString()));
    // A peak tag far below the real peak: only the limiter stands between +12 dB and clipping.
    QVERIFY(writeTone(m_loud, 1000, 0.9, 1.0, gainTags(12, 0.1, 12, 0.1)));
    QVERIFY(writeTone(m_tone947, 947, kToneAmplitude, 1.0, QString()));
    QVERIFY(writeTone(m_tone237, 237, kToneAmplitude, 1.0, QString()));
    QVERIFY(writeTone(m_long, 947, kToneAmplitude, 2.0, gainTags(-6, kToneAmplitude, -6, kToneAmplitude)));
}

std::vector<float> TestSoundShaping::play(AudioChain &chain, const QStringList &files)
{
    {
        GstPlaybinEngine engine(PlaybinOptions(), &chain);
        QSignalSpy ended(&engine, &PlaybackEngine::endOfStream);
        QSignalSpy next(&engine, &PlaybackEngine::nextStarted);
        QSignalSpy failed(&engine, &PlaybackEngine::failed);
        engine.load(files.first());
        for (qsizetype index = 1; index < files.size(); ++index) {
            engine.setNext(files.at(index));
            if (!next.wait(kWaitMs) && next.size() < index)
                return {};
        }
        if (!ended.wait(kWaitMs) && ended.isEmpty())
            return {};
        if (!failed.isEmpty())
            return {};
    }
    return readCapture(chain.output().capturePath);
}

void TestSoundShaping::replayGainByMode_data()
{
    QTest::addColumn<ReplayGainSettings>("settings");
    QTest::addColumn<double>("minus6Gain");
    QTest::addColumn<double>("plus3Gain");

    QTest::newRow("Track") << ReplayGainSettings{Mode::Track, 0.0, true} << -6.0 << 3.0;
    QTest::newRow("Album") << ReplayGainSettings{Mode::Album, 0.0, true} << -1.0 << -1.0;
    QTest::newRow("Off") << ReplayGainSettings{Mode::Off, 0.0, true} << 0.0 << 0.0;
    QTest::newRow("Track, pre-amp +2") << ReplayGainSettings{Mode::Track, 2.0, true} << -4.0 << 5.0;
}

void TestSoundShaping::replayGainByMode()
{
    QFETCH(ReplayGainSettings, settings);
    QFETCH(double, minus6Gain);
    QFETCH(double, plus3Gain);

    AudioChain chain({AudioOutputChoice::Kind::Capture, capturePath("modes.raw"), false});
    chain.setReplayGain(settings);
    // The file without tags comes straight after tagged ones, through the same elements:
    // it plays at the fallback 0 dB, not at the gain of the file before it.
    const std::vector<float> samples = play(chain, {m_minus6, m_plus3, m_bare});
    QCOMPARE(samples.size(), size_t(3 * kRate));
    QVERIFY2(std::abs(levelDb(samples, 0.2, 0.8) - kToneDb - minus6Gain) < 0.5,
             qPrintable(QString::number(levelDb(samples, 0.2, 0.8) - kToneDb)));
    QVERIFY2(std::abs(levelDb(samples, 1.2, 1.8) - kToneDb - plus3Gain) < 0.5,
             qPrintable(QString::number(levelDb(samples, 1.2, 1.8) - kToneDb)));
    QVERIFY2(std::abs(levelDb(samples, 2.2, 2.8) - kToneDb) < 0.5,
             qPrintable(QString::number(levelDb(samples, 2.2, 2.8) - kToneDb)));
    QVERIFY(std::abs(levelDb(samples, 1.2, 1.8) - levelDb(samples, 0.2, 0.8) - (plus3Gain - minus6Gain)) < 0.5);
}

void TestSoundShaping::preventClipping_data()
{
    QTest::addColumn<bool>("prevent");
    QTest::newRow("prevent clipping") << true;
    QTest::newRow("let it clip") << false;
}

void TestSoundShaping::preventClipping()
{
    QFETCH(bool, prevent);
    AudioChain chain({AudioOutputChoice::Kind::Capture, capturePath("loud.raw"), false});
    chain.setReplayGain({Mode::Track, 0.0, prevent});
    const std::vector<float> samples = play(chain, {m_loud});
    QCOMPARE(samples.size(), size_t(kRate));
    const float peak = peakOf(samples);
    if (prevent) {
        QVERIFY2(peak <= 1.0F, qPrintable(QString::number(peak)));
        // Limited, not silenced: the gain still lifts the quieter part of the wave.
        QVERIFY(levelDb(samples, 0.2, 0.8) > 20.0 * std::log10(0.9 / std::sqrt(2.0)));
    } else {
        // The file is one the limiter must save: without it the samples pass full scale.
        QVERIFY2(peak > 1.5F, qPrintable(QString::number(peak)));
    }
}

void TestSoundShaping::equalizerBand_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<double>("bandTone");  // change of the tone at the lowered band
    QTest::addColumn<double>("otherTone"); // two bands lower
    QTest::addColumn<double>("tolerance");
    QTest::newRow("on") << true << -12.0 << 0.0 << 2.0;
    // Off passes the sound through untouched, whatever the bands hold.
    QTest::newRow("off") << false << 0.0 << 0.0 << 0.05;
}

void TestSoundShaping::equalizerBand()
{
    QFETCH(bool, on);
    QFETCH(double, bandTone);
    QFETCH(double, otherTone);
    QFETCH(double, tolerance);

    AudioChain chain({AudioOutputChoice::Kind::Capture, capturePath("bands.raw"), false});
    EqualizerSettings equalizer;
    equalizer.on = on;
    equalizer.bandsDb[5] = -12.0; // 947 Hz
    chain.setEqualizer(equalizer);
    const std::vector<float> samples = play(chain, {m_tone947, m_tone237});
    QCOMPARE(samples.size(), size_t(2 * kRate));
    const double atBand = levelDb(samples, 0.2, 0.8) - kToneDb;
    const double away = levelDb(samples, 1.2, 1.8) - kToneDb;
    QVERIFY2(std::abs(atBand - bandTone) < tolerance, qPrintable(QString::number(atBand)));
    QVERIFY2(std::abs(away - otherTone) < std::min(tolerance, 1.0), qPrintable(QString::number(away)));
}

void TestSoundShaping::changesAreHeardAtOnce_data()
{
    QTest::addColumn<bool>("equalizer");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::newRow("ReplayGain Off") << false << -6.0 << 0.0;
    QTest::newRow("equalizer band") << true << -6.0 << -18.0;
}

void TestSoundShaping::changesAreHeardAtOnce()
{
    QFETCH(bool, equalizer);
    QFETCH(double, before);
    QFETCH(double, after);

    // In real time, so that the change lands in the middle of the file.
    AudioChain chain({AudioOutputChoice::Kind::Capture, capturePath("live.raw"), true});
    {
        GstPlaybinEngine engine(PlaybinOptions(), &chain);
        QSignalSpy ended(&engine, &PlaybackEngine::endOfStream);
        engine.load(m_long);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() >= 800, kWaitMs);
        if (equalizer) {
            EqualizerSettings bands;
            bands.on = true;
            bands.bandsDb[5] = -12.0;
            chain.setEqualizer(bands);
        } else {
            chain.setReplayGain({Mode::Off, 0.0, true});
        }
        QVERIFY(ended.wait(kWaitMs) || !ended.isEmpty());
    }
    const std::vector<float> samples = readCapture(chain.output().capturePath);
    QCOMPARE(samples.size(), size_t(2 * kRate));
    const double first = levelDb(samples, 0.1, 0.6) - kToneDb;
    const double last = levelDb(samples, 1.4, 1.9) - kToneDb;
    QVERIFY2(std::abs(first - before) < 1.0, qPrintable(QString::number(first)));
    QVERIFY2(std::abs(last - after) < 2.0, qPrintable(QString::number(last)));
}

QTEST_GUILESS_MAIN(TestSoundShaping)
#include "tst_soundshaping.moc"
