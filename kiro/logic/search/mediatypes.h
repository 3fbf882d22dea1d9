#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace kiro {

// One media type as the player offers it: the type's name and one file-name pattern.
// A type with several extensions takes one row for each, next to each other.
struct MediaTypeRow {
    const char *type;
    const char *extension;
};

// The media types of today's files that GStreamer plays, beyond those the search
// dialog's first twenty rows name. The search dialog's type list, the media filter of
// Add file and Add many files, a folder dropped on the list and a file given on the
// command line all read this one table.
inline constexpr std::array<MediaTypeRow, 11> kMediaTypes = {{
    {"FLAC", "*.flac"},
    {"Ogg Vorbis", "*.ogg"},
    {"Ogg Vorbis", "*.oga"},
    {"Opus", "*.opus"},
    {"MPEG-4 Audio", "*.m4a"},
    {"MPEG-4 Audio", "*.aac"},
    {"MPEG-4 Audio", "*.mp4"},
    {"MPEG-4 Audio", "*.m4b"},
    {"WavPack", "*.wv"},
    {"Matroska Audio", "*.mka"},
    {"WebM", "*.webm"},
}};

// kMediaTypes as file dialog types in table order, neighbouring rows of one type joined:
// each is its name followed by its patterns in brackets ("Ogg Vorbis (*.ogg;*.oga)"),
// a bar, and the patterns ("*.ogg;*.oga"); the types are joined by bars.
QString mediaTypeFilterEntries();

// Every pattern of kMediaTypes in table order, joined by ";".
QString mediaTypePatterns();

} // namespace kiro
