#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <vector>

namespace trawlex {

// A list of file-name wildcard patterns separated by ";", such as "*.mid;*.rmi".
// "*" matches any run of characters (none included), "?" exactly one character (a
// character outside the Basic Multilingual Plane counts as one), and letters match
// without regard to case by Unicode simple case folding. "*.*" matches every name,
// names without a dot included. Empty patterns are ignored, so an empty list matches
// nothing. Matching a name takes time proportional to the name's length times the
// pattern's length, whatever the pattern: there is no backtracking.
class PatternList {
public:
    PatternList() = default;
    explicit PatternList(QStringView patterns);

    // Whether name matches at least one pattern of the list. Leaves the list unchanged.
    bool matches(QStringView name) const;

    // True when the list holds no usable pattern and therefore matches nothing.
    bool isEmpty() const noexcept { return m_patterns.empty(); }

private:
    // A pattern split at its stars: the name must start with the first piece, end with
    // the last, and hold the others in order between them.
    struct Pattern {
        std::vector<std::u32string> pieces;
        bool hasStar = false;
        bool matchesAll = false;
    };

    static Pattern compile(QStringView text);
    static bool matchPattern(const Pattern &pattern, std::u32string_view name);

    std::vector<Pattern> m_patterns;
};

} // namespace trawlex
