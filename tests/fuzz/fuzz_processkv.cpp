// Search-file processing of arbitrary files, with a search run that only records what
// it was asked: the searches asked for, the mode applied, the entries of a plain list,
// the table emptied and the hourglass gone must all be what the file says.

#include "fuzzfile.h"
#include "fuzzreference.h"

#include "interfaces/busypointer.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/processkv.h"
#include "logic/searchfile/wholenumber.h"

#include "kv/configfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

using fuzzref::check;

namespace {

class CountingPointer final : public kiro::BusyPointer {
public:
    void begin() override { ++depth, ++begins; }
    void end() override { --depth; }
    int depth = 0;
    int begins = 0;
};

using Search = std::pair<QString, QString>;

struct Expected {
    QStringList entries;
    std::vector<Search> searches;
    std::optional<int> showMode; // none when the mode is not applied
    bool emptied = true;
};

Expected expectedRun(const QByteArray &bytes)
{
    const QString notFound = QStringLiteral("[NOT FOUND]");
    Expected expected;
    const fuzzref::KvFile file = fuzzref::parseKvFile(bytes, true);
    const auto value = [&](const QString &name) { return fuzzref::getValue(file.entries, name); };
    const QString kind = value(QStringLiteral("SearchFile"));
    if (kind == notFound) {
        expected.entries = fuzzref::plainListLines(bytes);
        return expected;
    }
    if (kind != QLatin1String("Yes"))
        return expected;
    const std::optional<qint32> count = kiro::wholeNumber(value(QStringLiteral("Searches")));
    for (qint64 i = count ? 1 : 0; i <= (count ? *count : 0); ++i) {
        const QString dir = value(QStringLiteral("Search%1").arg(i)).remove(u'"');
        const QString exts = value(QStringLiteral("Filter%1").arg(i));
        if (dir == notFound || exts == notFound) {
            expected.emptied = false;
            return expected;
        }
        expected.searches.emplace_back(dir, exts);
        expected.entries.append(dir);
    }
    const std::optional<qint32> show = kiro::wholeNumber(value(QStringLiteral("Show")));
    expected.showMode = show ? *show : kiro::ShowFolderAndFile;
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Expected expected = expectedRun(bytes);

    static kv::ConfigFile table;
    kiro::PlayList list;
    kiro::SearchState search;
    CountingPointer pointer;
    std::vector<Search> searches;
    std::optional<int> showMode;
    const kiro::SearchFileContext context{
        table, list, search,
        [&](bool askQ) {
            check(!askQ, "Reload asks");
            searches.emplace_back(search.SDir, search.Exts);
            // Stands for what a search would add, so that selection and sorting have work.
            list.insertPaths(0, {search.SDir});
        },
        [&](int mode) {
            check(!showMode, "display mode applied twice");
            showMode = mode;
            list.setShowMode(mode);
            list.SubDir();
        },
        pointer};

    // The list is never cleared: a plain list goes after what is there.
    const QStringList before{QStringLiteral("/old/b.mp3"), QStringLiteral("/old/a.mp3")};
    list.appendPaths(before);
    list.select(1);

    const kiro::ProcessKVResult result = kiro::ProcessKV(context, fuzzref::scratchFile(bytes));
    check(result == kiro::ProcessKVResult::Done, "an existing file not found");
    check(pointer.depth == 0 && pointer.begins == 1, "hourglass");
    check(searches == expected.searches, "searches asked for",
          QStringLiteral("%1, expected %2").arg(searches.size()).arg(expected.searches.size()));
    check(showMode == expected.showMode, "display mode",
          QStringLiteral("%1, expected %2").arg(showMode.value_or(-999)).arg(expected.showMode.value_or(-999)));
    check((table.LastIndex() == -1) == expected.emptied, "table emptied");
    QStringList entries = list.paths();
    QStringList expectedEntries = before + expected.entries;
    if (expected.showMode || !expected.searches.empty()) {
        // A search adds at the top and the mode sorts: compare as collections.
        entries.sort();
        expectedEntries.sort();
    }
    check(entries == expectedEntries, "entries", QStringLiteral("%1, expected %2").arg(entries.size()).arg(expectedEntries.size()));
    if (expected.emptied)
        check(list.SelectedEntry() == 0, "first entry selected");
    else
        check(list.Path(list.SelectedEntry()) == before[1], "selection kept");
    table.DelAll();
    return 0;
}
