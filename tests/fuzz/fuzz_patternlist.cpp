// The pattern matcher on arbitrary pattern lists and names, checked against a plain
// table-driven match of each pattern: "*" any run, "?" one character, letters by
// simple case folding, "*.*" everything, empty patterns ignored.

#include "fuzzreference.h"

#include "trawlex/patternlist.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include <cstdint>
#include <vector>

using fuzzref::check;

namespace {

QString textFrom(FuzzedDataProvider &in, size_t maxUnits)
{
    QString text;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        // Mostly the characters that matter, now and then any code unit.
        static const char16_t common[] = {u'*', u'?', u';', u'.', u'a', u'A', u'b', u'B', u'\u00E5', u'\u00C5',
                                          u'\u0130', u'i', u'\u017F', u's', u'\u03A3', u'\u03C2', u'\u03C3',
                                          0xD83D, 0xDE00, u'\u1E9E', u'\u00DF', u' '};
        const uint8_t kind = in.ConsumeIntegral<uint8_t>();
        if (kind < 200)
            text += QChar(common[kind % (sizeof common / sizeof common[0])]);
        else
            text += QChar(in.ConsumeIntegral<char16_t>());
    }
    return text;
}

// Code points, a surrogate pair as one and a lone surrogate as itself, each folded.
std::vector<char32_t> folded(const QString &text)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[i], text[++i]);
        out.push_back(QChar::toCaseFolded(c));
    }
    return out;
}

bool matchOne(const QString &pattern, const QString &name)
{
    if (pattern == QLatin1String("*.*"))
        return true;
    const std::vector<char32_t> p = folded(pattern);
    const std::vector<char32_t> s = folded(name);
    // can[j]: the pattern so far matches the first j characters of the name.
    std::vector<char> can(s.size() + 1, 0);
    can[0] = 1;
    for (char32_t pc : p) {
        std::vector<char> next(s.size() + 1, 0);
        if (pc == U'*') {
            char any = 0;
            for (size_t j = 0; j <= s.size(); ++j) {
                any = any || can[j];
                next[j] = any;
            }
        } else {
            for (size_t j = 0; j < s.size(); ++j)
                next[j + 1] = can[j] && (pc == U'?' || pc == s[j]);
        }
        can.swap(next);
    }
    return can[s.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString patterns = textFrom(in, 64);
    const trawlex::PatternList list(patterns);
    bool anyPattern = false;
    for (const QString &p : patterns.split(u';'))
        anyPattern = anyPattern || !p.isEmpty();
    check(list.isEmpty() == !anyPattern, "isEmpty", patterns);
    while (in.remaining_bytes() > 0) {
        const QString name = textFrom(in, 64);
        bool expected = false;
        for (const QString &p : patterns.split(u';'))
            expected = expected || (!p.isEmpty() && matchOne(p, name));
        check(list.matches(name) == expected, "matches",
              QStringLiteral("patterns \"%1\" name \"%2\" expected %3").arg(fuzzref::shown(patterns), fuzzref::shown(name)).arg(expected));
    }
    return 0;
}
