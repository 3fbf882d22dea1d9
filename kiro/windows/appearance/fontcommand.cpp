/*
 * Carries the font and text colour from the list into the font dialog, and an accepted choice back
 * to the list and on to the settings store.
 */
#include "windows/appearance/fontcommand.h"

#include "windows/appearance/colourvalue.h"
#include "windows/appearance/fontdialog.h"
#include "logic/appearance/listappearance.h"
#include "windows/appearance/listlook.h"

namespace kiro {

void primeFontDialog(FontDialog &FNT, const ListLook &list)
{
    FNT.setCurrentFont(list.font());
    FNT.setColour(list.textColour());
}

bool runFontCommand(FontDialog &FNT, ListLook &list, SettingsStore &store)
{
    if (!FNT.choose())
        return false;

    const QFont chosen = FNT.currentFont();
    // Starts from the list's own font, so attributes not copied below keep their values.
    QFont font = list.font();
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    font.setFamily(chosen.family());
    // A font sized in pixels reports -1 here; the list's size then stays.
    if (chosen.pointSizeF() > 0)
        font.setPointSizeF(chosen.pointSizeF());
    font.setStrikeOut(chosen.strikeOut());
    font.setUnderline(chosen.underline());
    list.setFont(font);
    list.setTextColour(FNT.colour());

    ListAppearance saved;
    saved.fontBold = font.bold();
    saved.fontItalic = font.italic();
    saved.fontName = font.family();
    saved.fontSize = font.pointSizeF();
    saved.fontStrikethru = font.strikeOut();
    saved.fontUnderline = font.underline();
    saved.textColour = valueOfColour(FNT.colour());
    saved.saveFont(store);
    return true;
}

} // namespace kiro
