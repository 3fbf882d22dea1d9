#include "logic/searchfile/firstsearch.h"

#include "interfaces/busypointer.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/processkv.h"

#include "kv/configfile.h"
#include "kv/error.h"

#include <QFileInfo>

namespace kiro {

namespace {

class NoPointer final : public BusyPointer {
public:
    void begin() override {}
    void end() override {}
};

} // namespace

std::optional<DescribedSearch> firstSearchOf(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > kLargestSearchFileAhead)
        return std::nullopt;
    kv::ConfigFile KV;
    // Only a search file is processed here: a plain list would be read whole for nothing.
    KV.setPlatformText(true);
    try {
        KV.ConfigLoad(file);
        if (KV.GetValue(QStringLiteral("SearchFile")) != QLatin1String("Yes"))
            return std::nullopt;
    } catch (const kv::Error &) {
        return std::nullopt;
    }
    PlayList list;
    SearchState search;
    NoPointer pointer;
    std::optional<DescribedSearch> first;
    const SearchFileContext context{KV,
                                    list,
                                    search,
                                    [&](bool) {
                                        if (!first)
                                            first = DescribedSearch{search.SDir, search.Exts};
                                    },
                                    [](int) {},
                                    pointer,
                                    // The searches after the first, and the display mode,
                                    // are skipped as after a stop.
                                    [&first] { return first.has_value(); }};
    try {
        ProcessKV(context, file);
    } catch (...) {
        // Memory: nothing is read ahead, and the real processing will meet it too.
        return std::nullopt;
    }
    return first;
}

} // namespace kiro
