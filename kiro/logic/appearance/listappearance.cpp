/*
 * Turns the list's look into stored text and back. Reading starts from a default-built object and
 * overwrites a field only when its key is present and, for flags, sizes and modes, its text
 * converts, so one bad key never affects another. Saving covers the font and text colour alone;
 * the back colour, picture, tiling and show mode are read here but not written.
 */
#include "logic/appearance/listappearance.h"

#include "interfaces/settingsstore.h"
#include "logic/settings/storedsettings.h"

#include <QLocale>

namespace kiro {

namespace {

// Asks HasSetting() first because GetSetting() answers an absent key with an empty string, which
// would look the same as a stored empty value.
std::optional<QString> storedText(const SettingsStore &store, const QString &key)
{
    if (!store.HasSetting(stored::kSection, key))
        return std::nullopt;
    return store.GetSetting(stored::kSection, key);
}

// `field` must already hold its default: an absent key or text that fontFlag() rejects leaves it
// untouched.
void readBool(const SettingsStore &store, const QString &key, bool &field)
{
    if (const auto text = storedText(store, key))
        if (const auto value = stored::fontFlag(*text))
            field = *value;
}

} // namespace

ListAppearance ListAppearance::read(const SettingsStore &store)
{
    ListAppearance look;

    readBool(store, stored::kFontBold, look.fontBold);
    readBool(store, stored::kFontItalic, look.fontItalic);
    // Trimming serves only the blank test; an accepted name keeps its surrounding spaces.
    if (const auto name = storedText(store, stored::kFontName); name && !name->trimmed().isEmpty())
        look.fontName = *name;
    if (const auto text = storedText(store, stored::kFontSize))
        if (const auto size = stored::fontSize(*text))
            look.fontSize = *size;
    readBool(store, stored::kFontStrikethru, look.fontStrikethru);
    readBool(store, stored::kFontUnderline, look.fontUnderline);
    if (const auto text = storedText(store, stored::kColour))
        look.textColour = stored::colourValue(*text);

    if (const auto text = storedText(store, stored::kOtherColour))
        look.backColour = stored::colourValue(*text);
    // Unlike the font name, a stored empty path is accepted, since it means no picture.
    if (const auto path = storedText(store, stored::kBackgroundPicture))
        look.backgroundPicture = *path;
    if (const auto text = storedText(store, stored::kTilePicture))
        if (const auto tiles = stored::listTiles(*text))
            look.tilePicture = *tiles;

    look.showMode = 2;
    if (const auto text = storedText(store, stored::kShow))
        if (const auto mode = stored::showMode(*text))
            look.showMode = *mode;

    return look;
}

void ListAppearance::saveFont(SettingsStore &store) const
{
    store.SaveSetting(stored::kSection, stored::kFontBold, boolText(fontBold));
    store.SaveSetting(stored::kSection, stored::kFontItalic, boolText(fontItalic));
    // A blank name is written as it is, but read() then falls back to the default font.
    store.SaveSetting(stored::kSection, stored::kFontName, fontName);
    store.SaveSetting(stored::kSection, stored::kFontSize, sizeText(fontSize));
    store.SaveSetting(stored::kSection, stored::kFontStrikethru, boolText(fontStrikethru));
    store.SaveSetting(stored::kSection, stored::kFontUnderline, boolText(fontUnderline));
    if (textColour)
        store.SaveSetting(stored::kSection, stored::kColour, QString::number(*textColour));
}

QString ListAppearance::boolText(bool value)
{
    return stored::flagText(value);
}

// Gives the fewest digits that read back to the same double: 8.0 becomes "8", 9.75 becomes "9.75".
QString ListAppearance::sizeText(double points)
{
    // The C locale keeps "." whatever the user's locale, so read() always agrees.
    return QLocale::c().toString(points, 'g', QLocale::FloatingPointShortest);
}

} // namespace kiro
