// Display names of arbitrary paths in every mode: the name is always a tail of the
// path, starts where displayOffset says, and is the one the folder rules give. Then
// the lines of the input as display names in list order: the fast weighted sort must
// give the collator's own order, ties in list order.

#include "fuzzinput.h"
#include "fuzzreference.h"

#include "logic/playlist/displayorder.h"
#include "logic/playlist/playlist.h"

#include <QLocale>

#include <cstdint>
#include <limits>
#include <vector>

using fuzzref::check;

namespace {

QString expectedDisplay(const QString &src, int mode)
{
    const QChar sep = u'/';
    const qsizetype k = src.lastIndexOf(sep);
    const QString tail = src.mid(k + 1);
    switch (mode) {
    case 1:
        return tail;
    case 2: {
        if (k < 0)
            return src;
        const QString head = src.left(k);
        const QString folder = head.mid(head.lastIndexOf(sep) + 1);
        return folder + sep + tail;
    }
    case 3:
        return src;
    default:
        return QString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the mode, -3 to 6, so that modes outside 1 to 3 come up too.
    const int mode = int(data[0] % 10) - 3;
    const QString src = fuzzref::textFrom(data + 1, size - 1);
    const QString display = kiro::GetDisplay(src, mode);
    const qsizetype offset = kiro::displayOffset(src, mode);
    check(offset >= 0 && offset <= src.size(), "offset within the path");
    check(src.endsWith(display) && display.size() == src.size() - offset, "display is a tail of the path");
    check(display == src.mid(offset), "display starts at the offset");
    check(display == expectedDisplay(src, mode), "display", QStringLiteral("mode %1 path \"%2\"").arg(mode).arg(src));

    // An entry keeps its name as an offset into the path; it must be the same name.
    kiro::PlayList list;
    list.setShowMode(mode);
    list.appendPaths({src});
    // The Title mode names an entry without tags by its file name.
    const int nameMode = list.ShowMode() == kiro::ShowTitle ? int(kiro::ShowFileName) : list.ShowMode();
    check(list.Display(0) == kiro::GetDisplay(src, nameMode), "entry display");
    check(list.Display(0) == list.GetDisplay(src), "entry display as the list names a path");

    const QStringList names = src.split(u'\n');
    if (names.size() < 2)
        return 0;
    const QStringList &entries = names;
    static const kiro::DisplayOrder order{QLocale(QLocale::English)};
    static const bool weights = order.weightsUsable();
    check(weights, "the weighted sort is not in use for English");
    const std::vector<int> plain = order.sorted(entries, std::numeric_limits<size_t>::max());
    const std::vector<int> weighted = order.sorted(entries, 0);
    check(plain.size() == size_t(entries.size()), "sorted size");
    std::vector<bool> seen(size_t(entries.size()), false);
    for (size_t i = 0; i < plain.size(); ++i) {
        check(plain[i] >= 0 && size_t(plain[i]) < size_t(entries.size()) && !seen[size_t(plain[i])], "sorted is a permutation");
        seen[size_t(plain[i])] = true;
        if (i == 0)
            continue;
        const int c = order.compare(names[plain[i - 1]], names[plain[i]]);
        check(c < 0 || (c == 0 && plain[i - 1] < plain[i]), "collator order",
              QStringLiteral("\"%1\" (%3) before \"%2\" (%4), compare %5")
                  .arg(fuzzref::shown(names[plain[i - 1]]), fuzzref::shown(names[plain[i]]))
                  .arg(plain[i - 1])
                  .arg(plain[i])
                  .arg(c));
    }
    if (weighted != plain) {
        QString detail;
        for (size_t i = 0; i < plain.size(); ++i)
            detail += QStringLiteral(" %1/%2").arg(plain[i]).arg(weighted[i]);
        for (const QString &n : names)
            detail += QStringLiteral(" \"%1\"").arg(fuzzref::shown(n));
        fuzzref::fail("weighted order differs from the collator's", detail);
    }
    return 0;
}
