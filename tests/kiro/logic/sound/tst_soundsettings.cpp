// The sound settings as stored text, their defaults and their ranges, and the equalizer's
// presets.
#include "fakes/fakesettingsstore.h"
#include "logic/sound/equalizerpresets.h"
#include "logic/sound/soundsettings.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kiro;
using Mode = ReplayGainSettings::Mode;
using Bands = EqualizerSettings::Bands;

// Needed for the Mode and Bands columns of the data tables.
Q_DECLARE_METATYPE(kiro::ReplayGainSettings::Mode)
Q_DECLARE_METATYPE(kiro::EqualizerSettings::Bands)

class TestSoundSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modeText_data();
    void modeText();
    void preampText_data();
    void preampText();
    void flagText_data();
    void flagText();
    void bandsText_data();
    void bandsText();
    void storeRoundTripsAndKeepsOtherKeys();
    void emptyStoreGivesDefaults();
    void clampingKeepsValuesInRange();
    void presetsAreNamedAndFound();
};

// Each row gives the stored text, the mode read from it and the text written back, which can
// differ from the one read.
void TestSoundSettings::modeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("written");
    QTest::newRow("Off") << "Off" << Mode::Off << "Off";
    QTest::newRow("Track") << "Track" << Mode::Track << "Track";
    QTest::newRow("Album") << "Album" << Mode::Album << "Album";
    // Blanks around the word and its letter case are ignored, but writing gives the one fixed
    // spelling.
    QTest::newRow("letter case") << " album " << Mode::Album << "Album";
    QTest::newRow("absent") << "" << Mode::Track << "Track";
    QTest::newRow("damaged") << "Albun" << Mode::Track << "Track";
    // A number is not taken as an index into the modes; like other unknown text it gives Track.
    QTest::newRow("a number") << "0" << Mode::Track << "Track";
}

void TestSoundSettings::modeText()
{
    QFETCH(QString, text);
    QFETCH(Mode, mode);
    QFETCH(QString, written);
    QCOMPARE(soundsettings::modeFromText(text), mode);
    QCOMPARE(soundsettings::modeText(mode), written);
}

// Both edges, -15 and 15, are valid values themselves.
void TestSoundSettings::preampText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("db");
    QTest::addColumn<QString>("written");
    QTest::newRow("zero") << "0" << 0.0 << "0";
    QTest::newRow("fraction") << "-3.5" << -3.5 << "-3.5";
    QTest::newRow("upper edge") << "15" << 15.0 << "15";
    QTest::newRow("lower edge") << "-15" << -15.0 << "-15";
    // Text out of range falls back to 0 and is not moved to the nearest edge. clamped() treats a
    // value held in memory differently: there 20 becomes 15.
    QTest::newRow("above") << "15.5" << 0.0 << "0";
    QTest::newRow("below") << "-40" << 0.0 << "0";
    // Only the point is a decimal sign. The whole text is refused, not read as 1 up to the comma.
    QTest::newRow("comma") << "1,5" << 0.0 << "0";
    QTest::newRow("words") << "loud" << 0.0 << "0";
    QTest::newRow("not a number") << "nan" << 0.0 << "0";
    QTest::newRow("infinite") << "inf" << 0.0 << "0";
    QTest::newRow("absent") << "" << 0.0 << "0";
}

void TestSoundSettings::preampText()
{
    QFETCH(QString, text);
    QFETCH(double, db);
    QFETCH(QString, written);
    QCOMPARE(soundsettings::preampFromText(text), db);
    QCOMPARE(soundsettings::decibelText(db), written);
}

// In the rows with True and False the fallback is the opposite of the expected value, so a reader
// that merely returned the fallback would fail.
void TestSoundSettings::flagText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("on");
    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("letter case") << "true" << false << true;
    QTest::newRow("absent, on") << "" << true << true;
    QTest::newRow("absent, off") << "" << false << false;
    QTest::newRow("a number") << "1" << false << false;
}

void TestSoundSettings::flagText()
{
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(bool, on);
    QCOMPARE(soundsettings::flagFromText(text, fallback), on);
    // Writes the flag and reads it back with the opposite fallback, so the result can only come
    // from the text.
    QCOMPARE(soundsettings::flagFromText(soundsettings::flagText(on), !on), on);
}

// The text holds exactly ten numbers from -12 to 12, parted by blanks. Anything else gives the
// flat setting as a whole, never a mix of read and default bands.
void TestSoundSettings::bandsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Bands>("bands");
    QTest::addColumn<QString>("written");
    const QString flat = QStringLiteral("0 0 0 0 0 0 0 0 0 0");
    QTest::newRow("flat") << flat << Bands{} << flat;
    QTest::newRow("shaped") << "12 -12 3.5 0 0 0 0 0 -1 2" << Bands{12, -12, 3.5, 0, 0, 0, 0, 0, -1, 2}
                            << "12 -12 3.5 0 0 0 0 0 -1 2";
    // Extra blanks between and around the numbers are accepted, and writing puts single ones back.
    QTest::newRow("extra spaces") << "  1  2 3 4 5 6 7 8 9 10 " << Bands{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                  << "1 2 3 4 5 6 7 8 9 10";
    QTest::newRow("nine") << "1 2 3 4 5 6 7 8 9" << Bands{} << flat;
    QTest::newRow("eleven") << "1 2 3 4 5 6 7 8 9 10 11" << Bands{} << flat;
    // 13 is just above the limit of 12, and this one value discards the nine good ones as well.
    QTest::newRow("one out of range") << "1 2 3 4 5 6 7 8 9 13" << Bands{} << flat;
    QTest::newRow("one not a number") << "1 2 3 x 5 6 7 8 9 10" << Bands{} << flat;
    QTest::newRow("absent") << "" << Bands{} << flat;
}

void TestSoundSettings::bandsText()
{
    QFETCH(QString, text);
    QFETCH(Bands, bands);
    QFETCH(QString, written);
    QCOMPARE(soundsettings::bandsFromText(text), bands);
    QCOMPARE(soundsettings::bandsText(bands), written);
}

void TestSoundSettings::storeRoundTripsAndKeepsOtherKeys()
{
    test::FakeSettingsStore store;
    // A setting that belongs to neither group, to check below that saving leaves it alone.
    store.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("Show"), QStringLiteral("3"));
    const ReplayGainSettings gain{Mode::Album, -4.5, false};
    EqualizerSettings equalizer;
    equalizer.on = true;
    // Ten different values with both signs, so that swapped or dropped bands can't go unnoticed.
    equalizer.bandsDb = {1, 2, 3, 4, 5, -6, -7, -8, -9, -10};
    soundsettings::saveReplayGain(store, gain);
    soundsettings::saveEqualizer(store, equalizer);

    // The keys and their text are checked directly, since a round trip alone would also pass if
    // saving and loading both used another name or format.
    QCOMPARE(store.GetSetting("Kiro", "ReplayGainMode"), QStringLiteral("Album"));
    QCOMPARE(store.GetSetting("Kiro", "ReplayGainPreamp"), QStringLiteral("-4.5"));
    QCOMPARE(store.GetSetting("Kiro", "ReplayGainPreventClipping"), QStringLiteral("False"));
    QCOMPARE(store.GetSetting("Kiro", "EqualizerOn"), QStringLiteral("True"));
    QCOMPARE(store.GetSetting("Kiro", "EqualizerBands"), QStringLiteral("1 2 3 4 5 -6 -7 -8 -9 -10"));
    QCOMPARE(store.GetSetting("Kiro", "Show"), QStringLiteral("3"));
    QCOMPARE(soundsettings::loadReplayGain(store), gain);
    QCOMPARE(soundsettings::loadEqualizer(store), equalizer);

    // A damaged value falls back on its own; the others still read.
    store.SaveSetting("Kiro", "ReplayGainPreamp", "+99");
    store.SaveSetting("Kiro", "EqualizerBands", "1 2");
    // Only the pre-amp goes back to 0; Album and the False flag stay as they were saved.
    QCOMPARE(soundsettings::loadReplayGain(store), (ReplayGainSettings{Mode::Album, 0.0, false}));
    // The equalizer stays on although its bands were unreadable and became flat.
    QCOMPARE(soundsettings::loadEqualizer(store), (EqualizerSettings{true, Bands{}}));
}

// With nothing stored, Track mode without pre-amp applies and clipping is prevented, while the
// equalizer is off and flat. The store is const, so loading can't write the defaults into it.
void TestSoundSettings::emptyStoreGivesDefaults()
{
    const test::FakeSettingsStore store;
    QCOMPARE(soundsettings::loadReplayGain(store), (ReplayGainSettings{Mode::Track, 0.0, true}));
    QCOMPARE(soundsettings::loadEqualizer(store), (EqualizerSettings{false, Bands{}}));
}

void TestSoundSettings::clampingKeepsValuesInRange()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(soundsettings::clamped(ReplayGainSettings{Mode::Off, 20.0, true}).preampDb, 15.0);
    QCOMPARE(soundsettings::clamped(ReplayGainSettings{Mode::Off, -20.0, true}).preampDb, -15.0);
    // NaN compares false with both limits, so a plain clamp would let it through; it has to become
    // 0.
    QCOMPARE(soundsettings::clamped(ReplayGainSettings{Mode::Off, nan, true}).preampDb, 0.0);
    // Each band is handled alone: -30 and 30 move to the edges, NaN becomes 0 and 5 stays.
    const EqualizerSettings wild{true, Bands{-30, 30, nan, 5, 0, 0, 0, 0, 0, 0}};
    QCOMPARE(soundsettings::clamped(wild), (EqualizerSettings{true, Bands{-12, 12, 0, 5, 0, 0, 0, 0, 0, 0}}));
}

void TestSoundSettings::presetsAreNamedAndFound()
{
    const QStringList names = equalizerpresets::names();
    // The order matters as much as the names, because a position in this list is the index that
    // bands() takes and matching() returns.
    QCOMPARE(names, (QStringList{"Flat", "Rock", "Pop", "Jazz", "Classical", "Dance", "Bass boost",
                                 "Treble boost", "Vocal"}));
    QCOMPARE(equalizerpresets::bands(0), Bands{});
    for (int index = 0; index < names.size(); ++index) {
        const Bands bands = equalizerpresets::bands(index);
        // Every preset is one the sliders can show, and each is told apart from the rest.
        for (double db : bands)
            QVERIFY(db >= -12 && db <= 12 && db == std::round(db));
        // Two presets with equal bands would fail here, as matching() could give only one of their
        // indexes.
        QCOMPARE(equalizerpresets::matching(bands), index);
    }
    // An index on either side of the list gives the flat bands, so -1 from matching() can be
    // passed straight back.
    QCOMPARE(equalizerpresets::bands(-1), Bands{});
    QCOMPARE(equalizerpresets::bands(int(names.size())), Bands{});
    // Differs from Flat in one band by 1 dB. A match has to be exact, and -1 stands for no preset.
    QCOMPARE(equalizerpresets::matching(Bands{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1);
    // The bass preset raises the low end, the treble preset the high end.
    const int bass = int(names.indexOf("Bass boost"));
    const int treble = int(names.indexOf("Treble boost"));
    // If a name were not found, indexOf would give -1 and bands() the flat setting, so the test
    // for a raised band would fail.
    QVERIFY(equalizerpresets::bands(bass)[0] > 0 && equalizerpresets::bands(bass)[9] == 0);
    QVERIFY(equalizerpresets::bands(treble)[9] > 0 && equalizerpresets::bands(treble)[0] == 0);
    // One label for each band, from the lowest frequency to the highest, matching the order of the
    // values in Bands.
    QCOMPARE(equalizerpresets::bandLabels().size(), EqualizerSettings::kBands);
    QCOMPARE(equalizerpresets::bandLabels().first(), QStringLiteral("29 Hz"));
    QCOMPARE(equalizerpresets::bandLabels().last(), QStringLiteral("15 kHz"));
}

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestSoundSettings)
#include "tst_soundsettings.moc"
