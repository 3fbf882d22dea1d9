#pragma once

#include "interfaces/soundshaping.h"

#include <QString>

namespace kiro {

class SettingsStore;

// The sound settings as the per-user store keeps them, in stored::kSection
// (logic/settings/storedsettings.h names the keys):
// "ReplayGainMode" ("Off", "Track", "Album"), "ReplayGainPreamp" (decimal dB),
// "ReplayGainPreventClipping" and "EqualizerOn" ("True", "False"), "EqualizerBands"
// (ten decimal dB values separated by spaces, lowest band first). A value that is
// absent, unreadable or out of range reads as its default; the values are independent.
namespace soundsettings {

constexpr double kPreampMinDb = -15.0;
constexpr double kPreampMaxDb = 15.0;
constexpr double kBandMinDb = -12.0;
constexpr double kBandMaxDb = 12.0;

// "Off", "Track" or "Album" (letter case ignored); anything else gives Track.
ReplayGainSettings::Mode modeFromText(const QString &text);
QString modeText(ReplayGainSettings::Mode mode);
// A finite decimal within -15..+15; anything else gives 0.
double preampFromText(const QString &text);
// Shortest decimal form, "." as the separator: "0", "-3.5".
QString decibelText(double db);
// "True" or "False" (letter case ignored); anything else gives `fallback`.
bool flagFromText(const QString &text, bool fallback);
QString flagText(bool on);
// Exactly ten finite decimals within -12..+12; anything else gives ten zeros.
EqualizerSettings::Bands bandsFromText(const QString &text);
QString bandsText(const EqualizerSettings::Bands &bands);

// Reads / writes every key above. Reading never fails; writing leaves other keys alone.
ReplayGainSettings loadReplayGain(const SettingsStore &store);
void saveReplayGain(SettingsStore &store, const ReplayGainSettings &settings);
EqualizerSettings loadEqualizer(const SettingsStore &store);
void saveEqualizer(SettingsStore &store, const EqualizerSettings &settings);

// The settings with every value clamped into its range (a NaN becomes the default).
ReplayGainSettings clamped(ReplayGainSettings settings);
EqualizerSettings clamped(EqualizerSettings settings);

} // namespace soundsettings

} // namespace kiro
