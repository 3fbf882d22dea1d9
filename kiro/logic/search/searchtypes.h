#pragma once

#include "logic/search/mediatypes.h"

#include <QString>
#include <array>

namespace kiro {

// One row of the search dialog's type list: the type's name and its pattern, empty for
// the row that checks every other.
using SearchFileType = MediaTypeRow;

// The dialog's first rows, which keep their places; the media type table follows them.
inline constexpr int kFirstSearchTypeRows = 20;

inline constexpr std::array<SearchFileType, kFirstSearchTypeRows> kFirstSearchFileTypes = {{
    {"Select all types", ""},
    {"Wave Sound", "*.wav"},
    {"UNIX", "*.snd"},
    {"Macintosh AIFF Resource", "*.au"},
    {"Macintosh AIFF Resource", "*.aif"},
    {"Macintosh AIFF Resource", "*.aifc"},
    {"Macintosh AIFF Resource", "*.aiff"},
    {"Musical Instrument Digital Interface (MIDI)", "*.mid"},
    {"Musical Instrument Digital Interface (MIDI)", "*.rmi"},
    {"MP2 File", "*.mp2"},
    {"MP3 File", "*.mp3"},
    {"M3U Playlist", "*.m3u"},
    {"RealAudio File", "*.ra"},
    {"RealAudio File", "*.rm"},
    {"RealAudio File", "*.ram"},
    {"RealAudio File", "*.rmm"},
    {"Windows Media Audio file", "*.asf"},
    {"Windows Media Audio file", "*.wm"},
    {"Windows Media Audio file", "*.wma"},
    {"Windows Media Audio file", "*.wmv"},
}};

inline constexpr int kSearchTypeRows = kFirstSearchTypeRows + int(kMediaTypes.size());

// Every row of the type list, in order.
inline constexpr std::array<SearchFileType, kSearchTypeRows> kSearchFileTypes = [] {
    std::array<SearchFileType, kSearchTypeRows> rows{};
    int next = 0;
    for (const SearchFileType &row : kFirstSearchFileTypes)
        rows[size_t(next++)] = row;
    for (const MediaTypeRow &row : kMediaTypes)
        rows[size_t(next++)] = row;
    return rows;
}();

// Every pattern of the type list in row order, joined by ";": what a search for all
// types looks for.
inline QString allSearchPatterns()
{
    QString patterns;
    for (const SearchFileType &row : kSearchFileTypes) {
        if (row.extension[0] == '\0')
            continue;
        if (!patterns.isEmpty())
            patterns += QLatin1Char(';');
        patterns += QLatin1String(row.extension);
    }
    return patterns;
}

} // namespace kiro
