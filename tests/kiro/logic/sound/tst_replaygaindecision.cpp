// The gain a file plays with, from the ReplayGain settings and what its tags told.
#include "logic/sound/replaygaindecision.h"

#include <QTest>

#include <cmath>

using namespace kiro;
using Mode = ReplayGainSettings::Mode;

// Lets the data table carry these types through addColumn and QFETCH. The macro has to stand
// outside any namespace, hence the full names.
Q_DECLARE_METATYPE(kiro::ReplayGainSettings)
Q_DECLARE_METATYPE(kiro::StreamGains)

namespace {

// Gains are in dB, while peaks are linear with 1.0 as full scale. An empty value means that the
// file has no such tag.
StreamGains tags(std::optional<double> track, std::optional<double> trackPeak, std::optional<double> album,
                 std::optional<double> albumPeak, std::optional<double> reference = std::nullopt)
{
    return StreamGains{track, trackPeak, album, albumPeak, reference};
}

constexpr auto none = std::nullopt;

} // namespace

class TestReplayGainDecision : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gain_data();
    void gain();
};

void TestReplayGainDecision::gain_data()
{
    QTest::addColumn<ReplayGainSettings>("settings");
    QTest::addColumn<StreamGains>("gains");
    QTest::addColumn<double>("db");

    const ReplayGainSettings track{Mode::Track, 0.0, true};
    const ReplayGainSettings album{Mode::Album, 0.0, true};
    // The pre-amp is 6 dB here so that the row for Off would show it if it were still added.
    const ReplayGainSettings off{Mode::Off, 6.0, true};
    // Four different values, so that taking the wrong gain or peak changes the result.
    const StreamGains both = tags(-6.0, 0.5, -2.0, 0.8);

    QTest::newRow("track mode takes the track gain") << track << both << -6.0;
    QTest::newRow("album mode takes the album gain") << album << both << -2.0;
    QTest::newRow("off applies nothing, pre-amp neither") << off << both << 0.0;
    QTest::newRow("no tags: fallback 0 dB") << track << StreamGains() << 0.0;
    QTest::newRow("no tags: pre-amp not applied") << ReplayGainSettings{Mode::Track, 6.0, true} << StreamGains()
                                                  << 0.0;
    QTest::newRow("peaks alone are no gain") << track << tags(none, 0.5, none, 0.5) << 0.0;
    QTest::newRow("album mode without album gain takes the track gain")
        << album << tags(-3.0, none, none, none) << -3.0;
    QTest::newRow("track mode without track gain takes the album gain")
        << track << tags(none, none, -4.0, none) << -4.0;
    // -6.0 + 4.5 gives -1.5.
    QTest::newRow("pre-amp adds to the gain") << ReplayGainSettings{Mode::Track, 4.5, false} << both << -1.5;
    // 40 dB is cut to the upper limit of 15 before it is added: -6 + 15 = 9.
    QTest::newRow("pre-amp out of range is clamped") << ReplayGainSettings{Mode::Track, 40.0, false}
                                                     << tags(-6.0, none, none, none) << 9.0;
    // Peak 0.5 is about -6.02 dBFS: +3 dB fits, +12 dB is cut to the peak's room.
    QTest::newRow("positive gain within the peak's room") << track << tags(3.0, 0.5, none, none) << 3.0;
    QTest::newRow("positive gain cut by the peak") << track << tags(12.0, 0.5, none, none)
                                                   << -20.0 * std::log10(0.5);
    QTest::newRow("not cut without prevent clipping")
        << ReplayGainSettings{Mode::Track, 0.0, false} << tags(12.0, 0.5, none, none) << 12.0;
    // The track peak of 1.0 would leave no room and give 0 dB. The album peak of 0.5 leaves about
    // 6.02 dB, so the result shows which one was used.
    QTest::newRow("album peak goes with album gain") << album << tags(12.0, 1.0, 12.0, 0.5, none)
                                                     << -20.0 * std::log10(0.5);
    QTest::newRow("no peak: no cut, the limiter's part") << track << tags(12.0, none, none, none) << 12.0;
    // Taken as it stands, 1.7 would turn the gain into about -4.6 dB. Counted as 1.0 it leaves no
    // room, so +3 becomes 0.
    QTest::newRow("peak above full scale counts as full scale") << track << tags(3.0, 1.7, none, none) << 0.0;
    // 75 dB is treated as if the tag were absent, so the album gain steps in.
    QTest::newRow("bogus gain ignored") << track << tags(75.0, none, -2.0, none) << -2.0;
    // A peak of 0 has no finite level in dB, so it counts as absent and cuts nothing.
    QTest::newRow("bogus peak ignored") << track << tags(3.0, 0.0, none, none) << 3.0;
    // The gain was made for 83 dB, so the 6 dB up to 89 are added: -6 + 6 = 0.
    QTest::newRow("reference level moves to 89 dB") << track << tags(-6.0, none, none, none, 83.0) << 0.0;
    QTest::newRow("negative reference level ignored") << track << tags(-6.0, none, none, none, -18.0) << -6.0;
}

void TestReplayGainDecision::gain()
{
    QFETCH(ReplayGainSettings, settings);
    QFETCH(StreamGains, gains);
    QFETCH(double, db);
    // QCOMPARE allows doubles a tiny relative difference, which covers the logarithm rows. An
    // expected 0.0 leaves no such room and must be met exactly.
    QCOMPARE(replayGainDb(settings, gains), db);
}

QTEST_GUILESS_MAIN(TestReplayGainDecision)
#include "tst_replaygaindecision.moc"
