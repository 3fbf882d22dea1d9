#pragma once

namespace kiro {

class FontDialog;
class ListLook;
class SettingsStore;

// Start-up: sets `FNT` to the list's font and text colour, so that the dialog
// always opens with what the list shows.
void primeFontDialog(FontDialog &FNT, const ListLook &list);

// The Font command ("&Font...", F4). Shows `FNT`; on OK applies its font (bold,
// italic, face, size, strikeout, underline) and colour to the list and saves
// "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru",
// "FontUnderline" and "Colour" in that order. Returns false, with list and store
// unchanged, when the user cancels.
bool runFontCommand(FontDialog &FNT, ListLook &list, SettingsStore &store);

} // namespace kiro
