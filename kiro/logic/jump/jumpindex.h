#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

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
// state; a search scans flat memory on several threads.
class JumpIndex {
public:
    // The searchable text of entry `row`: its path and any tags, as `parts`.
    using EntryText = std::function<void(int row, QStringList &parts)>;

    JumpIndex() = default;
    // Folds the texts of `count` entries.
    JumpIndex(int count, const EntryText &text);

    int count() const { return int(m_starts.empty() ? 0 : m_starts.size() - 1); }

    // The rows (ascending) among `candidates` (ascending rows; all rows when null) whose
    // text holds every word of `words`. No words: every candidate.
    std::vector<int> match(const std::vector<QByteArray> &words,
                           const std::vector<int> *candidates = nullptr) const;

private:
    std::string_view text(int row) const;
    // Whether entry `row` holds every word; `known` (one of `words`, or null) is taken
    // as found without looking.
    bool holdsAll(int row, const std::vector<QByteArray> &words, const QByteArray *known) const;

    std::string m_text;              // every entry's folded text, one after another
    std::vector<qsizetype> m_starts; // entry i is m_text[m_starts[i], m_starts[i + 1])
};

} // namespace kiro
