#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace kiro {

struct PlayListEntry;

// The order of the play list: display names compared by a QCollator that ignores case
// and compares numbers by value, ties kept in list order.
//
// Large lists are mostly plain ASCII names, and for those the collator's order in the
// common Latin-script languages is a fixed weight per character with digit runs
// compared by value. This class derives those weights from the collator itself, checks
// them against it on probe strings, and then sorts such names without the collator;
// every other name goes through collator sort keys, and the two runs are merged with
// the collator. The result is the collator's order either way. Nothing here throws.
class DisplayOrder {
public:
    // The collation of `locale`; English when it is C/POSIX.
    explicit DisplayOrder(const QLocale &locale);

    // Indexes into `entries` in ascending order of Display(), equal names in index order.
    std::vector<int> sorted(const std::vector<PlayListEntry> &entries) const;

    // <0, 0 or >0 as the collator orders `a` and `b`.
    int compare(QStringView a, QStringView b) const { return m_collator.compare(a, b); }

    // Lists shorter than this go through the collator alone: deriving and checking the
    // character weights costs more than it saves there.
    static constexpr size_t kWeightedMinimum = 20000;
    // Once the weights of the collation are derived (for a longer list, or ahead of a
    // sort), lists from this long on are sorted by them too.
    static constexpr size_t kDerivedWeightedMinimum = 1000;
    // kDerivedWeightedMinimum when this collation's weights are derived already, else
    // kWeightedMinimum.
    size_t weightedMinimum() const;
    // Sorts with the character weights from `minimum` entries on, when the weights
    // hold for this collation (tests lower it to check both ways agree).
    std::vector<int> sorted(const std::vector<PlayListEntry> &entries, size_t minimum) const;
    // The same order for plain names, each taken whole as a display name.
    std::vector<int> sorted(const QStringList &names, size_t minimum) const;
    // True when the character weights reproduce this collation. They are derived once
    // per collation for the program's life, by the first order that needs them.
    bool weightsUsable() const;
    // Derives the weights of `locale`'s collation now, for the sorts to come; from any
    // thread. A long list's first sort then takes about 3 ms less.
    static void prepare(const QLocale &locale);
    // prepare() on a thread of its own, at a lower priority (a nice value of 10), which
    // ends once they are derived.
    static std::jthread prepareAhead(const QLocale &locale);

private:
    bool deriveWeights() const;
    bool weighable(QStringView name) const;
    // Walks `a` and `b` token by token from their first difference: <0 or >0 at a
    // differing token, 0 when either ran out (i and j tell where each stopped).
    int compareTokens(QStringView a, QStringView b, qsizetype &i, qsizetype &j) const;
    int weightedCompare(QStringView a, QStringView b) const;
    // Length of the start of `name` whose weighted order is sure to be the collator's,
    // whatever follows it: all of a weighable name, less for any other.
    qsizetype weighableStart(QStringView name) const;
    // Compares a weighable name with the sure start of a name that is longer than that
    // start: <0 or >0 when the start decides, 0 when only the whole name can.
    int weightedPrefixCompare(QStringView whole, QStringView start) const;
    // Bytes skip to skip + `bytes` (at most 16) of the weighted encoding of `name`,
    // big-endian, 0-padded.
    struct Key {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        bool operator<(const Key &o) const { return high != o.high ? high < o.high : low < o.low; }
    };
    Key weightedKey(QStringView name, size_t skip, size_t bytes = 16) const;

    // A weighted name in a sort: eight bytes of its encoding beside its index. Sorting
    // goes most significant first, eight encoded bytes at a time, and reads the names
    // again only for the groups still tied. No encoded byte is 0, so a key ending in a
    // 0 byte ends its name, and a tied group with such a key is a group of equal names.
    // Items are the largest array of a sort and set its peak memory: packed, a million
    // take 12 MB, and loading the keys unaligned costs nothing.
    static constexpr size_t kItemKeyBytes = 8;
    struct __attribute__((packed, aligned(4))) Item {
        std::uint64_t key;
        int index;
        bool sameKey(const Item &o) const { return key == o.key; }
        bool operator<(const Item &o) const { return key != o.key ? key < o.key : index < o.index; }
    };
    // Items [begin, end) whose keys so far are equal.
    struct Range {
        size_t begin;
        size_t end;
    };
    // The items of one sort, not initialised until partition() writes them, in runs
    // whose names' first 16 encoded bytes are in order from run to run: each run sorts
    // on its own.
    struct Items {
        std::unique_ptr<Item[]> items;
        size_t size = 0;
        std::vector<Range> runs;
    };
    // What one thread's rounds over a run of items keep between them.
    struct Rounds {
        std::vector<Range> tied;
        std::vector<Range> next;
        std::vector<std::uint32_t> rekey;
    };

    // The steps of sorted(), in order.
    // Puts an item for each weighable name into `items` and the index of every other
    // into `collated` (in index order). `common` becomes the length of the start all
    // weighable names share, cut back to a token boundary: it decides nothing, so keys
    // start after it, and each item gets the first bytes of its name's encoding past it.
    // A long list is shared out over a few threads, and its items are put into runs by
    // splitters taken from a sample of the names; a short one is one run.
    void partition(const std::vector<PlayListEntry> &entries, Items &items, std::vector<int> &collated,
                   qsizetype &common) const;
    // The first 16 encoded bytes past `common` that split a sample of the weighable
    // names into about `runs` runs of equal size, ascending, no two equal.
    std::vector<Key> splitters(const std::vector<PlayListEntry> &entries, qsizetype common, size_t runs) const;
    // Moves each item into its run (runs[i] says which, and is moved along), given the
    // items each run holds.
    static void moveIntoRuns(Item *items, std::uint8_t *runs, const std::vector<Range> &ranges);
    // The indexes of `items` in weighted order of their names past `common`, equal names
    // in index order, each run sorting on a thread of its own. The items' room is given
    // back before the result takes its own.
    std::vector<int> sortWeighted(const std::vector<PlayListEntry> &entries, Items &&items, qsizetype common) const;
    // Sorts items [range.begin, range.end), whose keys hold their first bytes,
    // completely, round after round.
    void sortRange(const std::vector<PlayListEntry> &entries, Item *items, Range range, qsizetype common,
                   Rounds &rounds) const;
    // One round: sorts each range of `tied`; the groups still tied with bytes to come go
    // into `next` and their item positions into `rekey` (both emptied first).
    static void sortTied(Item *items, const std::vector<Range> &tied, std::vector<Range> &next,
                         std::vector<std::uint32_t> &rekey);
    // Gives the items at `rekey` the encoded bytes skip to skip + kItemKeyBytes of their
    // names past `common`.
    void rekeyItems(const std::vector<PlayListEntry> &entries, Item *items, const std::vector<std::uint32_t> &rekey,
                    qsizetype common, size_t skip) const;
    // Sorts the indexes in `collated` by the collator (stable; empty names first).
    void sortCollated(const std::vector<PlayListEntry> &entries, std::vector<int> &collated) const;
    // Merges the two sorted runs into one in the collator's order, ties in index order.
    std::vector<int> merge(const std::vector<PlayListEntry> &entries, const std::vector<int> &weighted,
                           const std::vector<int> &collated) const;
    // True when entry `a` goes before entry `b`, one of them weighted and the other
    // collated; `cutOf` holds each collated entry's weighable start, -1 for weighted ones.
    bool mergedBefore(const std::vector<PlayListEntry> &entries, const std::vector<int> &cutOf, int a,
                      int b) const;

    QCollator m_collator;
    QLocale::Language m_language;
    mutable bool m_weightsTried = false;
    mutable bool m_weightsUsable = false;
    // 0 marks a character that a weighted name may not contain.
    mutable std::array<std::uint8_t, 128> m_weight{};
    mutable std::uint8_t m_digitWeight = 0;
};

} // namespace kiro
