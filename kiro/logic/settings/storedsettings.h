#pragma once

#include <QString>

#include <optional>

namespace kiro::stored {

// The per-user settings of the player: the section they live in, every key's name, and
// how each value is read back. Values are written as the readers below take them: whole
// numbers in decimal digits, flags as "True" or "False" (flagText()).

// Every setting is in this section; the search history nests one below it.
extern const QString kSection;              // "Kiro"
extern const QString kSearchHistorySection; // "Kiro/RecentSearchLoc"

// Player area and main window.
extern const QString kVolume;           // the volume level, volumeLevel()
extern const QString kShow;             // the list's display mode, showMode()
extern const QString kNotifyOnNewTrack; // flag()
extern const QString kShowInTray;       // trayOption()
// The list's look.
extern const QString kFontBold;         // fontFlag(), as the other three font flags
extern const QString kFontItalic;
extern const QString kFontStrikethru;
extern const QString kFontUnderline;
extern const QString kFontName;         // text; blank keeps the design's font
extern const QString kFontSize;         // fontSize()
extern const QString kColour;           // the text colour, colourValue()
extern const QString kOtherColour;      // the background colour, colourValue()
extern const QString kBackColour;       // the options window's colour row, wholeNumberIn()
extern const QString kBackgroundPicture; // a path; empty: no picture
extern const QString kTilePicture;      // listTiles() and windowTiles()
// Sound (read by logic/sound/soundsettings.h).
extern const QString kReplayGainMode;
extern const QString kReplayGainPreamp;
extern const QString kReplayGainPreventClipping;
extern const QString kEqualizerOn;
extern const QString kEqualizerBands;
// The search dialog: the folder last searched, in kSection; in kSearchHistorySection
// the count and one key per folder, the prefix and its number (logic/search/searchhistory.h).
extern const QString kSearchPath;
extern const QString kRecentAmount;     // "Recent amount"
extern const QString kRecentPrefix;     // "Recent"

// The one reader of whole numbers in settings: decimal digits with an optional sign,
// blanks around them ignored, read in the C locale whatever the user's; the value when
// it lies within `low` to `high`, else nothing.
std::optional<int> wholeNumberIn(const QString &text, int low, int high);
// A finite decimal in the C locale, blanks around it ignored; else nothing.
std::optional<double> decimal(const QString &text);

// "Volume": 0 to 100.
std::optional<int> volumeLevel(const QString &text);
// "Show": the display modes 1 to 4.
std::optional<int> showMode(const QString &text);
// "Colour", "OtherColour": a whole number that fits red, green and blue (0 to 0xFFFFFF);
// anything else would paint a colour the user never chose.
std::optional<int> colourValue(const QString &text);
// "FontSize": points from 1 to 2048. Below 1 a line of text is no pixel high (a size such
// as 1e-300 leaves every entry without height, so the list shows nothing); a damaged or
// hand-edited size far above makes the list unusable.
std::optional<double> fontSize(const QString &text);

// "True" or "False", letter case and blanks around ignored; anything else gives
// `fallback`. The flags the player added later (sound, notifications) read so.
bool flag(const QString &text, bool fallback);
// The font flags also take a number, non-zero meaning true: older stores, and hand
// edits, hold them so. Nothing for other text.
std::optional<bool> fontFlag(const QString &text);
// "ShowInTray": on only for the exact word the player writes, "True". An option that puts
// an icon on the desktop at every start is turned on from the Options menu, and a
// hand-edited or damaged value leaves it off rather than guess.
bool trayOption(const QString &text);
QString flagText(bool on);

// "TilePicture" is read by two rules, as its two readers need:
// - listTiles(), for the list painted at every start: any finite number, non-zero tiling,
//   as older stores wrote it; nothing for other text, which keeps the design's look.
// - windowTiles(), for the background options window: 0 or 1, the two states of its
//   check box, and nothing otherwise. The window writes back what it shows when the user
//   confirms, so a value it cannot show as it is makes it open on a fresh choice (Black,
//   no tiling) instead of rewriting the value as something the user never chose.
std::optional<bool> listTiles(const QString &text);
std::optional<bool> windowTiles(const QString &text);

} // namespace kiro::stored
