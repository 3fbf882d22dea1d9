#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringView>

#include <array>
#include <cstdint>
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
    // Sorts with the character weights from `minimum` entries on, when the weights
    // hold for this collation (tests lower it to check both ways agree).
    std::vector<int> sorted(const std::vector<PlayListEntry> &entries, size_t minimum) const;
    // True when the character weights reproduce this collation.
    bool weightsUsable() const;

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
    // Bytes skip to skip + 16 of the weighted encoding of `name`, big-endian, 0-padded.
    struct Key {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
    };
    Key weightedKey(QStringView name, size_t skip) const;

    QCollator m_collator;
    QLocale::Language m_language;
    mutable bool m_weightsTried = false;
    mutable bool m_weightsUsable = false;
    // 0 marks a character that a weighted name may not contain.
    mutable std::array<std::uint8_t, 128> m_weight{};
    mutable std::uint8_t m_digitWeight = 0;
};

} // namespace kiro
