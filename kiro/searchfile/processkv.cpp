#include "processkv.h"

#include "outside/busypointer.h"
#include "playlist/playlist.h"
#include "search/searchstate.h"
#include "searchfile/plainlistreader.h"
#include "searchfile/wholenumber.h"

#include "kv/configfile.h"
#include "kv/error.h"

namespace kiro {

namespace {

QString notFound()
{
    return QString::fromLatin1(kv::ConfigFile::kNotFound);
}

// Runs the searches the file describes. False when a described search is missing,
// which ends processing at once.
bool runSearches(const SearchFileContext &context)
{
    const QString searches = context.KV.GetValue(QStringLiteral("Searches"));
    const std::optional<qint32> count = wholeNumber(searches);
    // Without a usable count, the keys numbered 0 describe the one search.
    const qint64 first = count ? 1 : 0;
    const qint64 last = count ? *count : 0;
    for (qint64 i = first; i <= last; ++i) {
        const QString number = QString::number(i);
        context.search.SDir = context.KV.GetValue(QStringLiteral("Search") + number)
                                  .remove(QLatin1Char('"'));
        context.search.Exts = context.KV.GetValue(QStringLiteral("Filter") + number);
        if (context.search.SDir == notFound() || context.search.Exts == notFound())
            return false;
        context.Reload(false);
    }
    return true;
}

} // namespace

ProcessKVResult ProcessKV(const SearchFileContext &context, const QString &Elif)
{
    BusyGuard busy(context.pointer);
    ProcessKVResult result = ProcessKVResult::Done;

    context.KV.setPlatformText(true);
    try {
        context.KV.ConfigLoad(Elif);
    } catch (const kv::Error &) {
        // A plain list or an unreadable file leaves the table empty, which is all
        // that matters below.
    }

    const QString kind = context.KV.GetValue(QStringLiteral("SearchFile"));
    if (kind == notFound()) {
        if (std::optional<QStringList> paths = PlainListReader::read(Elif))
            context.list.appendPaths(*paths);
        else
            result = ProcessKVResult::NotFound;
    } else if (kind == QLatin1String("Yes")) {
        if (!runSearches(context))
            return result;
        const std::optional<qint32> show = wholeNumber(context.KV.GetValue(QStringLiteral("Show")));
        context.applyShowMode(show ? int(*show) : context.list.ShowMode());
    }

    context.KV.DelAll();
    if (!context.list.isEmpty())
        context.list.select(0);
    return result;
}

} // namespace kiro
