#pragma once

#include <QString>
#include <optional>

namespace kiro {

class SettingsStore;

// The list's look as kept in the settings store (stored::kSection; the keys and how
// each reads are in logic/settings/storedsettings.h). Reading never
// fails: a key that is absent or damaged leaves its field at the design value
// (std::nullopt where the window keeps what it has).
struct ListAppearance {
    QString fontName = QStringLiteral("MS Sans Serif");
    double fontSize = 8;                 // points; a stored size outside 1..2048 is skipped
    bool fontBold = false;
    bool fontItalic = false;
    bool fontStrikethru = false;
    bool fontUnderline = false;
    std::optional<int> textColour;       // "Colour"
    std::optional<int> backColour;       // "OtherColour"
    QString backgroundPicture;           // "BackgroundPicture"; empty: no picture
    bool tilePicture = false;            // "TilePicture": any number but 0 tiles
    int showMode = 2;                    // "Show", already limited to 1..4

    // Reads every key on its own; bad values are skipped.
    static ListAppearance read(const SettingsStore &store);

    // Writes the font keys in this order: "FontBold", "FontItalic", "FontName",
    // "FontSize", "FontStrikethru", "FontUnderline", then "Colour" when textColour
    // holds a value (an absent colour leaves the stored one as it is). Booleans are
    // "True"/"False", the size its shortest decimal text with "." as separator.
    // Every other key is left unchanged.
    void saveFont(SettingsStore &store) const;

    // The texts the store uses for booleans and font sizes; read() accepts them back.
    static QString boolText(bool value);
    static QString sizeText(double points);
};

} // namespace kiro
