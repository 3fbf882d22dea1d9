#pragma once

#include "common/hugepages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiro {

// `text` folded for matching: lower case, accents and other combining marks dropped
// ("Beyoncé" -> "beyonce", "ÆON" -> "æon"), as UTF-8.
QByteArray foldForJump(QStringView text);

// The words of a jump query, each folded; blanks separate words, empty words are dropped.
std::vector<QByteArray> jumpWords(QStringView query);

// True when every word of `now` contains some word of `before` (a query that only grew,
// such as "ab" -> "abc" or "ab" -> "ab c"): then every entry matching `now` matched
// `before`, and the search may narrow the last matches instead of the whole list.
bool jumpNarrows(const std::vector<QByteArray> &before, const std::vector<QByteArray> &now);

// The text of every entry of a list, folded once, for the jump window. An entry matches
// a query when every word occurs somewhere in its text (its path, which holds every
// display name, and its title, artist and album where known). Built once per list
// state, on several threads.
//
// Beside the text each entry keeps the set of bytes it holds, coarsely, in one word: an
// entry lacking a letter of the query is passed over without reading its text, and a
// query of single letters or digits (the first keystroke) is answered from those words
// alone.
class JumpIndex {
public:
    // Rows of a list, in arrays that a million entries fill with few page faults.
    using Rows = std::vector<int, tonvella::HugePageAllocator<int>>;
    // Folded text, likewise.
    using Text = std::basic_string<char, std::char_traits<char>, tonvella::HugePageAllocator<char>>;

    // Takes the searchable text of one entry, folded as it comes. Its parts (the path,
    // then any tags) are kept apart, so that no word matches across two of them; a part
    // may come in several pieces (a folder, then a file name).
    class EntryText {
    public:
        // Continues the current part with `piece`.
        void append(QStringView piece);
        // Ends the current part; the next piece starts a new one.
        void endPart();

    private:
        friend class JumpIndex;
        explicit EntryText(Text &out) : m_out(out) {}
        Text &m_out;
    };
    // Gives the text of entry `row` to `text`. Called on several threads at once, each
    // with its own rows: it must only read what nobody changes meanwhile.
    using EntryPieces = std::function<void(int row, EntryText &text)>;
    // The searchable text of entry `row` as whole parts: its path and any tags.
    using EntryParts = std::function<void(int row, QStringList &parts)>;

    JumpIndex() = default;
    // Folds the texts of `count` entries.
    JumpIndex(int count, const EntryPieces &text);
    JumpIndex(int count, const EntryParts &text);

    int count() const { return int(m_count); }

    // The rows (ascending) among `candidates` (ascending rows; all rows when null) whose
    // text holds every word of `words`. No words: every candidate.
    std::vector<int> match(const std::vector<QByteArray> &words,
                           const std::vector<int> *candidates = nullptr) const;
    // As match(), into `rows` (which must not be `candidates`), whose room is reused: over
    // a million entries fresh memory for the matches would cost more than finding them.
    void matchInto(const std::vector<QByteArray> &words, const Rows *candidates, Rows &rows) const;

private:
    std::string_view text(int row) const;
    // Whether entry `row` holds every word.
    bool holdsAll(int row, const std::vector<std::string_view> &words) const;

    size_t m_count = 0;
    // Every entry's folded text, one after another, in pieces of 2^m_pieceShift entries:
    // entry i ends at m_ends[i] in piece i >> m_pieceShift, and starts where the entry
    // before it in that piece ends.
    unsigned m_pieceShift = 0;
    std::vector<Text> m_pieces;
    std::vector<size_t, tonvella::HugePageAllocator<size_t>> m_ends;
    // The bytes each entry holds, as bits.
    std::vector<std::uint64_t, tonvella::HugePageAllocator<std::uint64_t>> m_masks;
};

} // namespace kiro
