#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// The text of every entry of a list, folded, for the jump window. An entry matches a
// query when every word occurs somewhere in its text (its path, which holds every
// display name, and its title, artist and album where known).
//
// Beside the text each entry keeps the set of bytes it holds, coarsely, in one word: an
// entry lacking a letter of the query is passed over without reading its text, and a
// query of single letters or digits (the first keystroke) is answered from those words
// alone.
//
// The index follows a list through its edits, row for row: rows inserted, removed,
// reordered or marked for indexing again cost only those rows (and moving the per-row
// arrays), never folding the rest. A row that is not indexed (inserted, or its text
// changed, and not yet folded) matches no query with words. Texts are kept in pieces
// of many entries each; a piece that removals left mostly empty is indexed again by
// compact().
class JumpIndex {
public:
    // Rows of a list, and folded text. Ordinary pages: on the virtual machines this runs
    // on, a fresh huge page costs anything from nothing to several times its ordinary
    // pages, which made the first opening over a million entries take twice as long in
    // some runs.
    using Rows = std::vector<int>;
    using Text = std::string;

    // Takes the searchable text of one entry, folded as it comes. Its parts (the path,
    // then any tags) are kept apart, so that no word matches across two of them; a part
    // may come in several pieces (a folder, then a file name).
    class EntryText {
    public:
        // Continues the current part with `piece`.
        void append(QStringView piece);
        // Ends the current part; the next piece starts a new one.
        void endPart();
        // A number kept with the entry's text (see stamp()); 0 unless set.
        void setStamp(std::uint64_t stamp) { m_stamp = stamp; }

    private:
        friend class JumpIndex;
        explicit EntryText(Text &out) : m_out(out) {}
        Text &m_out;
        std::uint64_t m_stamp = 0;
    };
    // Gives the text of entry `row` to `text`. Called on several threads at once, each
    // with its own rows: it must only read what nobody changes meanwhile.
    using EntryPieces = std::function<void(int row, EntryText &text)>;
    // The searchable text of entry `row` as whole parts: its path and any tags.
    using EntryParts = std::function<void(int row, QStringList &parts)>;

    // The folded texts of some entries, made on any thread (see fold()) for rows taken
    // by reserve().
    class Batch {
    private:
        friend class JumpIndex;
        Text text;
        std::vector<std::uint32_t> ends;
        std::vector<std::uint64_t> masks;
    };
    // What reserve() gives, for install().
    struct Ticket {
        std::uint32_t piece = 0;
        std::uint64_t serial = 0;
    };

    JumpIndex() = default;
    // Folds the texts of `count` entries, on several threads when they are many.
    JumpIndex(int count, const EntryPieces &text);
    JumpIndex(int count, const EntryParts &text);

    int count() const { return int(m_spans.size()); }

    // The rows (ascending) among `candidates` (ascending rows; all rows when null) whose
    // text holds every word of `words`. No words: every candidate.
    std::vector<int> match(const std::vector<QByteArray> &words,
                           const std::vector<int> *candidates = nullptr) const;
    // As match(), into `rows` (which must not be `candidates`), whose room is reused: over
    // a million entries fresh memory for the matches would cost more than finding them.
    void matchInto(const std::vector<QByteArray> &words, const Rows *candidates, Rows &rows) const;
    // Whether row `row` holds every word (false for a row not indexed, unless no words).
    bool matches(int row, const std::vector<QByteArray> &words) const;

    // Edits that follow the list's. Rows are numbered as in the list after the edit,
    // except removeRows', numbered before it.
    // `n` rows inserted before `at`, not indexed.
    void insertRows(int at, int n);
    void removeRows(int first, int n);
    // Row i becomes the row that was at order[i] (a permutation of every row).
    void permute(const std::vector<int> &order);
    // Rows [first, first + n) are no longer indexed: their text changed.
    void unindex(int first, int n);
    // `count` rows, none indexed, every text dropped.
    void reset(int count);

    // Rows not indexed and not reserved: waiting for indexNow() or reserve().
    int waitingCount() const { return m_waiting; }
    // Rows reserved and not yet installed.
    int reservedCount() const { return m_reserved; }
    bool isComplete() const { return m_waiting == 0 && m_reserved == 0; }
    // The first waiting row at or after `from`, -1 when none.
    int nextWaiting(int from = 0) const;
    // The number given with row `row`'s text (EntryText::setStamp, or reserve()), 0 for
    // a row not indexed: by it a caller tells later whether what the text was made of
    // changed.
    std::uint64_t stamp(int row) const { return m_stamps.empty() ? 0 : m_stamps[size_t(row)]; }

    // Indexes `rows` (ascending, indexed or not) now from `text`, on several threads
    // when they are many. A reserved row among them is indexed now and its batch's text
    // for it dropped.
    void indexNow(const std::vector<int> &rows, const EntryPieces &text);
    // Takes `rows` (ascending, each waiting) as reserved, with `stamps`, for a batch
    // folded elsewhere (from a copy of their text) and given back to install().
    Ticket reserve(const std::vector<int> &rows, const std::vector<std::uint64_t> &stamps);
    // Folds `count` entries for a batch, with room for `bytes` bytes of folded text to
    // begin with (about the number of characters given). Reads nothing of any index:
    // any thread may call it.
    static Batch fold(int count, const EntryPieces &text, size_t bytes);
    // Gives the reserved rows of `ticket` their texts from `batch` (folded in the order
    // they were reserved); rows removed or changed since then are left as they are. A
    // ticket of a reset index, or one given before, is ignored. Returns whether any row
    // took its text.
    bool install(const Ticket &ticket, Batch &&batch);

    // Marks for indexing again the rows of pieces that removals and changes left less
    // than half used, so that their room is given back; returns how many. A quick scan
    // of the rows when none is so.
    int compact();
    // Whether compact() would mark any row.
    bool wasteful() const;
    // Bytes of folded text kept, used or not.
    size_t textBytes() const;
    // The folded text row `row` is matched against, its parts each ended by a byte no
    // typed word holds; empty for a row not indexed.
    std::string_view folded(int row) const;

private:
    static constexpr std::uint32_t kNoPiece = 0xffffffffu;
    // Where a row's text lies: entry `at` of piece `piece`, kNoPiece when not indexed.
    struct Span {
        std::uint32_t piece = kNoPiece;
        std::uint32_t at = 0;
    };
    struct Piece {
        Text text;
        std::vector<std::uint32_t> ends; // entry i ends at ends[i], starts at ends[i - 1]
        std::vector<std::uint64_t> masks; // only while reserved
        std::uint32_t live = 0; // entries some row still shows
        std::uint32_t firstRow = 0; // where its rows were when reserved: a place to look first
        std::uint64_t serial = 0;
        bool installed = false;
    };

    std::string_view text(int row) const;
    // Whether entry `row` holds every word.
    bool holdsAll(int row, const std::vector<std::string_view> &words) const;
    std::uint32_t newPiece();
    // Row `row` no longer shows its text.
    void release(Span span);
    // Adds the texts of `count` entries to piece `p`, threads permitting.
    // Stamps that found no array (see m_stamps) go to `late`, for setStamp() once the
    // threads are done.
    void foldInto(std::uint32_t p, const std::vector<int> &rows, size_t begin, size_t end,
                  const EntryPieces &text, std::vector<std::pair<int, std::uint64_t>> &late);
    void setStamp(size_t row, std::uint64_t stamp);
    static bool wasteful(const Piece &piece);

    std::vector<Span> m_spans;
    // The bytes each row holds, as bits; 0 for a row not indexed.
    std::vector<std::uint64_t> m_masks;
    // Empty (every stamp 0) until a row gets another: a list without tags pays nothing.
    std::vector<std::uint64_t> m_stamps;
    std::vector<std::unique_ptr<Piece>> m_pieces; // null: free for a new piece
    std::vector<std::uint32_t> m_freePieces;
    std::uint64_t m_serial = 0;
    // The piece small additions go to while it has room.
    std::uint32_t m_open = kNoPiece;
    int m_waiting = 0;
    int m_reserved = 0;
    // No row before this one is waiting.
    int m_waitingFrom = 0;
};

} // namespace kiro
