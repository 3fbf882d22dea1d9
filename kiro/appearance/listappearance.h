#pragma once

#include <QString>
#include <optional>

namespace kiro {

class SettingsStore;

// The list's look as kept in the settings store (section "Kiro"). Reading never
// fails: a key that is absent or damaged leaves its field at the design value
// (std::nullopt where the window keeps what it has).
struct ListAppearance {
    QString fontName = QStringLiteral("MS Sans Serif");
    double fontSize = 8;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontStrikethru = false;
    bool fontUnderline = false;
    std::optional<int> textColour;       // "Colour"
    std::optional<int> backColour;       // "OtherColour"
    QString backgroundPicture;           // "BackgroundPicture"; empty: no picture
    bool tilePicture = false;            // "TilePicture": any number but 0 tiles
    int showMode = 2;                    // "Show", already limited to 1..3

    // Reads every key on its own; bad values are skipped.
    static ListAppearance read(const SettingsStore &store);
};

} // namespace kiro
