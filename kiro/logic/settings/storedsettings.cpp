/*
 * Names the sections and keys of the stored settings and turns stored text into checked values.
 * Text that is malformed or out of range gives no value, the caller's fallback or plain false,
 * depending on the reader. The numeric readers rest on wholeNumberIn and decimal, which trim
 * blanks and parse in the C locale, so results do not change with the user's language. No function
 * keeps state between calls.
 */
#include "logic/settings/storedsettings.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace kiro::stored {

const QString kSection = QStringLiteral("Kiro");
const QString kSearchHistorySection = QStringLiteral("Kiro/RecentSearchLoc");

const QString kVolume = QStringLiteral("Volume");
const QString kShow = QStringLiteral("Show");
const QString kNotifyOnNewTrack = QStringLiteral("NotifyOnNewTrack");
const QString kShowInTray = QStringLiteral("ShowInTray");
const QString kFontBold = QStringLiteral("FontBold");
const QString kFontItalic = QStringLiteral("FontItalic");
const QString kFontStrikethru = QStringLiteral("FontStrikethru");
const QString kFontUnderline = QStringLiteral("FontUnderline");
const QString kFontName = QStringLiteral("FontName");
const QString kFontSize = QStringLiteral("FontSize");
const QString kColour = QStringLiteral("Colour");
const QString kOtherColour = QStringLiteral("OtherColour");
const QString kBackColour = QStringLiteral("BackColour");
const QString kBackgroundPicture = QStringLiteral("BackgroundPicture");
const QString kTilePicture = QStringLiteral("TilePicture");
const QString kReplayGainMode = QStringLiteral("ReplayGainMode");
const QString kReplayGainPreamp = QStringLiteral("ReplayGainPreamp");
const QString kReplayGainPreventClipping = QStringLiteral("ReplayGainPreventClipping");
const QString kEqualizerOn = QStringLiteral("EqualizerOn");
const QString kEqualizerBands = QStringLiteral("EqualizerBands");
const QString kSearchPath = QStringLiteral("SearchPath");
// The space belongs to the stored key; without it, values saved under this key would not be found.
const QString kRecentAmount = QStringLiteral("Recent amount");
const QString kRecentPrefix = QStringLiteral("Recent");

namespace {

constexpr int kLargestColour = 0xFFFFFF;
constexpr double kSmallestFontSize = 1;
constexpr double kLargestFontSize = 2048;

} // namespace

std::optional<int> wholeNumberIn(const QString &text, int low, int high)
{
    bool ok = false;
    // Parsing in 64 bits lets "3000000000" arrive intact and fail the range check, and the int
    // bounds make the later cast lossless. A fraction such as "2.5" is refused, not rounded as
    // wholeNumber does.
    const qlonglong number = QLocale::c().toLongLong(text.trimmed(), &ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return int(number);
}

std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    // "inf" and "nan" parse with ok set, so they are refused here. A nan would otherwise pass both
    // comparisons in fontSize, as each is false for it.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> volumeLevel(const QString &text)
{
    return wholeNumberIn(text, 0, 100);
}

std::optional<int> showMode(const QString &text)
{
    return wholeNumberIn(text, 1, 4);
}

std::optional<int> colourValue(const QString &text)
{
    return wholeNumberIn(text, 0, kLargestColour);
}

std::optional<double> fontSize(const QString &text)
{
    const auto size = decimal(text);
    if (!size || *size < kSmallestFontSize || *size > kLargestFontSize)
        return std::nullopt;
    return size;
}

// Numbers are not understood here: "1" and "0" both give the fallback.
bool flag(const QString &text, bool fallback)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

std::optional<bool> fontFlag(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Words are tried first, then any number: "-1" gives true, "0.0" false.
    if (const auto number = decimal(word))
        return *number != 0;
    return std::nullopt;
}

bool trayOption(const QString &text)
{
    // Exact match without trimming, so "true" or " True" counts as off.
    return text == QLatin1String("True");
}

QString flagText(bool on)
{
    // trayOption depends on this exact capitalisation.
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> listTiles(const QString &text)
{
    if (const auto number = decimal(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<bool> windowTiles(const QString &text)
{
    // Stricter than listTiles: "2" and "-1" give no value here but true there.
    if (const auto number = wholeNumberIn(text, 0, 1))
        return *number == 1;
    return std::nullopt;
}

} // namespace kiro::stored
