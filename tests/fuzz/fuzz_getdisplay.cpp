// Display names of arbitrary paths in every mode: the name is always a tail of the
// path, starts where displayOffset says, and is the one the folder rules give.

#include "fuzzinput.h"
#include "fuzzreference.h"

#include "playlist/playlist.h"

#include <cstdint>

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
    check(list.Display(0) == kiro::GetDisplay(src, list.ShowMode()), "entry display");
    return 0;
}
