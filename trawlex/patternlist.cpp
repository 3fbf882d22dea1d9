/*
 * Compiles each wildcard pattern once into case-folded pieces cut at its stars, then tests names
 * against them. Names are folded the same way and into whole code points, so pieces and name
 * compare element by element and "?" takes one code point even where UTF-16 needs two units. A
 * name matches as soon as one pattern accepts it.
 */
#include "patternlist.h"

#include <QChar>
#include <QVarLengthArray>

namespace trawlex {

namespace {

// Stands for "?" inside a compiled piece; never a Unicode code point.
constexpr char32_t kAnyOne = 0xFFFFFFFFu;

char32_t foldCase(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// Calls take(c) for each code point of text; an unpaired surrogate stands for itself.
template<typename Take>
void forEachCodePoint(QStringView text, Take take)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            take(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            take(char32_t(u));
        }
    }
}

// The caller must make sure that at + piece.size() does not exceed name.size(); nothing here
// checks it.
bool pieceMatchesAt(std::u32string_view piece, std::u32string_view name, std::size_t at) noexcept
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != kAnyOne && piece[i] != name[at + i])
            return false;
    }
    return true;
}

} // namespace

PatternList::PatternList(QStringView patterns)
{
    for (QStringView text : patterns.tokenize(u';', Qt::SkipEmptyParts))
        m_patterns.push_back(compile(text));
}

PatternList::Pattern PatternList::compile(QStringView text)
{
    Pattern pattern;
    // Compiled like other patterns, "*.*" would demand a dot in the name.
    pattern.matchesAll = text == u"*.*";
    // There is always one piece more than there are stars, so front() and back() always exist:
    // "a*b" gives "a" and "b", "*" gives two empty pieces.
    pattern.pieces.emplace_back();
    forEachCodePoint(text, [&pattern](char32_t c) {
        if (c == U'*') {
            pattern.hasStar = true;
            pattern.pieces.emplace_back();
        } else {
            pattern.pieces.back().push_back(c == U'?' ? kAnyOne : foldCase(c));
        }
    });
    return pattern;
}

bool PatternList::matchPattern(const Pattern &pattern, std::u32string_view name)
{
    if (pattern.matchesAll)
        return true;
    const std::u32string_view first = pattern.pieces.front();
    if (!pattern.hasStar)
        return first.size() == name.size() && pieceMatchesAt(first, name, 0);

    const std::u32string_view last = pattern.pieces.back();
    // The two ends may not share characters: "ab*ba" needs four, so "aba" is refused although it
    // starts and ends right.
    if (first.size() + last.size() > name.size())
        return false;
    if (!pieceMatchesAt(first, name, 0) || !pieceMatchesAt(last, name, name.size() - last.size()))
        return false;

    // With only "*" and "?", taking each middle piece at its leftmost place never loses
    // a match, so one forward pass decides.
    std::size_t pos = first.size();
    // Middle pieces must fit between pos and end. For "a*b*c" and "axbc", pos is 1 and end 3; "b"
    // fails at 1, matches at 2, and pos becomes 3. An empty piece, from "**", matches at once
    // without moving pos.
    const std::size_t end = name.size() - last.size();
    for (std::size_t p = 1; p + 1 < pattern.pieces.size(); ++p) {
        const std::u32string_view piece = pattern.pieces[p];
        for (;;) {
            if (pos + piece.size() > end)
                return false;
            if (pieceMatchesAt(piece, name, pos))
                break;
            ++pos;
        }
        pos += piece.size();
    }
    return true;
}

bool PatternList::matches(QStringView name) const
{
    if (m_patterns.empty())
        return false;
    QVarLengthArray<char32_t, 256> folded;
    forEachCodePoint(name, [&folded](char32_t c) { folded.append(foldCase(c)); });
    const std::u32string_view view(folded.constData(), std::size_t(folded.size()));
    for (const Pattern &pattern : m_patterns) {
        if (matchPattern(pattern, view))
            return true;
    }
    return false;
}

} // namespace trawlex
