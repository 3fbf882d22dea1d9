/*
 * Keeps the equalizer presets in one constant table, where a preset is known only by its position.
 * names() lists the table front to back, bands() takes such a position, and matching() goes the
 * other way, from band values to a position. Reordering the table therefore changes what an index
 * held by a caller means.
 */
#include "logic/sound/equalizerpresets.h"

#include <array>

namespace kiro::equalizerpresets {

namespace {

struct Preset {
    const char *name;
    EqualizerSettings::Bands bands;
};

// Bands at 29, 59, 119, 237, 474, 947 Hz, 1.9, 3.8, 7.5, 15 kHz.
constexpr std::array kPresets{
    Preset{"Flat", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    Preset{"Rock", {5, 4, 3, 1, -1, -1, 1, 3, 4, 5}},
    Preset{"Pop", {-1, 1, 3, 4, 3, 0, -1, -1, 0, 1}},
    Preset{"Jazz", {3, 2, 1, 2, -1, -1, 0, 1, 2, 3}},
    Preset{"Classical", {4, 3, 2, 1, 0, 0, 0, 1, 2, 3}},
    Preset{"Dance", {6, 5, 2, 0, 0, -2, -3, -3, 0, 0}},
    Preset{"Bass boost", {7, 6, 5, 3, 1, 0, 0, 0, 0, 0}},
    Preset{"Treble boost", {0, 0, 0, 0, 0, 1, 3, 5, 6, 7}},
    Preset{"Vocal", {-2, -3, -3, 1, 4, 4, 3, 1, 0, -2}},
};

} // namespace

QStringList names()
{
    QStringList list;
    for (const Preset &preset : kPresets)
        list.append(QString::fromLatin1(preset.name));
    return list;
}

EqualizerSettings::Bands bands(int index)
{
    if (index < 0 || index >= int(kPresets.size()))
        return {};
    return kPresets[size_t(index)].bands;
}

int matching(const EqualizerSettings::Bands &bands)
{
    for (size_t index = 0; index < kPresets.size(); ++index) {
        // Comparing doubles exactly works because the presets are small whole numbers, which
        // decimal text gives back unchanged; 4.9 in place of the 5 that "Rock" starts with is no
        // match.
        if (kPresets[index].bands == bands)
            return int(index);
    }
    return -1;
}

QStringList bandLabels()
{
    return {QStringLiteral("29 Hz"), QStringLiteral("59 Hz"), QStringLiteral("119 Hz"),
            QStringLiteral("237 Hz"), QStringLiteral("474 Hz"), QStringLiteral("947 Hz"),
            QStringLiteral("1.9 kHz"), QStringLiteral("3.8 kHz"), QStringLiteral("7.5 kHz"),
            QStringLiteral("15 kHz")};
}

} // namespace kiro::equalizerpresets
