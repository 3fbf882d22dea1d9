/*
 * Turns the ReplayGain and equalizer settings into text for the settings store and back. The load
 * functions pass each key's text to a reader that falls back to a default, so a damaged value
 * costs only itself; the save functions write the forms those readers accept. Numbers out of range
 * are refused when read from text, whereas clamped() moves them to the nearest limit, so it
 * belongs before a save: a pre-amplification of 20 saved as it is reads back as 0, a clamped one
 * as 15.
 */
#include "logic/sound/soundsettings.h"

#include "interfaces/settingsstore.h"
#include "logic/settings/storedsettings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kiro::soundsettings {

namespace {

using stored::kSection;
// References rather than copies: a copy made during static initialization could be taken before
// the string it names is constructed, and would stay empty.
const QString &kModeKey = stored::kReplayGainMode;
const QString &kPreampKey = stored::kReplayGainPreamp;
const QString &kClippingKey = stored::kReplayGainPreventClipping;
const QString &kEqualizerOnKey = stored::kEqualizerOn;
const QString &kBandsKey = stored::kEqualizerBands;

// A finite number within [low, high], or nothing.
bool decimalWithin(const QString &text, double low, double high, double *value)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < low || number > high)
        return false;
    *value = number;
    return true;
}

double clampOr(double value, double low, double high, double fallback)
{
    // std::clamp cannot place a NaN, which compares false with both limits; an infinity does go to
    // the nearer limit.
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

} // namespace

ReplayGainSettings::Mode modeFromText(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0)
        return ReplayGainSettings::Mode::Off;
    if (word.compare(QLatin1String("Album"), Qt::CaseInsensitive) == 0)
        return ReplayGainSettings::Mode::Album;
    return ReplayGainSettings::Mode::Track;
}

QString modeText(ReplayGainSettings::Mode mode)
{
    switch (mode) {
    case ReplayGainSettings::Mode::Off: return QStringLiteral("Off");
    case ReplayGainSettings::Mode::Album: return QStringLiteral("Album");
    // Track, like a value outside the enumeration, leaves the switch for the last return, so the
    // text is never empty.
    case ReplayGainSettings::Mode::Track: break;
    }
    return QStringLiteral("Track");
}

double preampFromText(const QString &text)
{
    double db = 0.0;
    return decimalWithin(text, kPreampMinDb, kPreampMaxDb, &db) ? db : 0.0;
}

QString decibelText(double db)
{
    // No "-0" for a value that rounds to nothing.
    return QString::number(db == 0.0 ? 0.0 : db, 'g', 6);
}

bool flagFromText(const QString &text, bool fallback)
{
    return stored::flag(text, fallback);
}

QString flagText(bool on)
{
    return stored::flagText(on);
}

EqualizerSettings::Bands bandsFromText(const QString &text)
{
    // Runs of spaces count as one separator, but a tab does not separate. A wrong count or one bad
    // word gives up the whole curve, so the bands read before it are never returned on their own.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EqualizerSettings::Bands bands{};
    if (words.size() != EqualizerSettings::kBands)
        return {};
    for (int band = 0; band < EqualizerSettings::kBands; ++band) {
        if (!decimalWithin(words.at(band), kBandMinDb, kBandMaxDb, &bands[size_t(band)]))
            return {};
    }
    return bands;
}

QString bandsText(const EqualizerSettings::Bands &bands)
{
    QStringList words;
    for (double db : bands)
        words.append(decibelText(db));
    return words.join(QLatin1Char(' '));
}

ReplayGainSettings loadReplayGain(const SettingsStore &store)
{
    ReplayGainSettings settings;
    settings.mode = modeFromText(store.GetSetting(kSection, kModeKey));
    settings.preampDb = preampFromText(store.GetSetting(kSection, kPreampKey));
    settings.preventClipping = flagFromText(store.GetSetting(kSection, kClippingKey), true);
    return settings;
}

void saveReplayGain(SettingsStore &store, const ReplayGainSettings &settings)
{
    store.SaveSetting(kSection, kModeKey, modeText(settings.mode));
    store.SaveSetting(kSection, kPreampKey, decibelText(settings.preampDb));
    store.SaveSetting(kSection, kClippingKey, flagText(settings.preventClipping));
}

EqualizerSettings loadEqualizer(const SettingsStore &store)
{
    EqualizerSettings settings;
    settings.on = flagFromText(store.GetSetting(kSection, kEqualizerOnKey), false);
    settings.bandsDb = bandsFromText(store.GetSetting(kSection, kBandsKey));
    return settings;
}

void saveEqualizer(SettingsStore &store, const EqualizerSettings &settings)
{
    store.SaveSetting(kSection, kEqualizerOnKey, flagText(settings.on));
    store.SaveSetting(kSection, kBandsKey, bandsText(settings.bandsDb));
}

ReplayGainSettings clamped(ReplayGainSettings settings)
{
    settings.preampDb = clampOr(settings.preampDb, kPreampMinDb, kPreampMaxDb, 0.0);
    return settings;
}

EqualizerSettings clamped(EqualizerSettings settings)
{
    for (double &db : settings.bandsDb)
        db = clampOr(db, kBandMinDb, kBandMaxDb, 0.0);
    return settings;
}

} // namespace kiro::soundsettings
