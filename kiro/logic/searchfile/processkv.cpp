#include "logic/searchfile/processkv.h"

#include "interfaces/busypointer.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchstate.h"
#include "logic/searchfile/plainlistreader.h"
#include "logic/searchfile/wholenumber.h"

#include "kv/configfile.h"
#include "kv/error.h"

#include "common/readlimits.h"

#include <QFile>

#include <utility>

namespace kiro {

namespace {

QString notFound()
{
    return QString::fromLatin1(kv::ConfigFile::kNotFound);
}

enum class SearchesRun { Done, Missing, Stopped };

// A key's value; a value too large to be held reads as missing, like every other
// failure of `KV`.
QString valueOf(const SearchFileContext &context, const QString &key)
{
    try {
        return context.KV.GetValue(key);
    } catch (const kv::Error &) {
        return notFound();
    }
}

// Whether a folder path is too long for the file system to take, so no folder.
bool tooLongForPath(const QString &path)
{
    return path.size() >= tonvella::kPathMax || QFile::encodeName(path).size() >= tonvella::kPathMax;
}

// Runs the searches the file describes. Missing when a described search is missing,
// which ends processing at once.
SearchesRun runSearches(const SearchFileContext &context)
{
    const QString searches = valueOf(context, QStringLiteral("Searches"));
    const std::optional<qint32> count = wholeNumber(searches);
    // Without a usable count, the keys numbered 0 describe the one search.
    const qint64 first = count ? 1 : 0;
    const qint64 last = count ? *count : 0;
    for (qint64 i = first; i <= last; ++i) {
        const QString number = QString::number(i);
        context.search.SDir = valueOf(context, QStringLiteral("Search") + number).remove(QLatin1Char('"'));
        context.search.Exts = valueOf(context, QStringLiteral("Filter") + number);
        if (context.search.SDir == notFound() || context.search.Exts == notFound())
            return SearchesRun::Missing;
        if (!tooLongForPath(context.search.SDir))
            context.Reload(false);
        if (context.stopRequested && context.stopRequested())
            return SearchesRun::Stopped;
    }
    return SearchesRun::Done;
}

// A plain list's lines go straight into entries of the play list, with no list of
// paths in between: a list of a million lines is held once, not twice.
class BuilderSink final : public PlainListReader::LineSink {
public:
    explicit BuilderSink(PlayListBuilder &built) : m_built(built) {}

    void start(qsizetype lines) override
    {
        m_built.clear();
        m_built.reserve(size_t(lines));
    }
    void add(QString &&line) override { m_built.append(QStringView(line)); }
    void addText(QStringView line) override { m_built.append(line); }

private:
    PlayListBuilder &m_built;
};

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

    const QString kind = valueOf(context, QStringLiteral("SearchFile"));
    if (kind == notFound()) {
        PlayListBuilder built = context.list.builder();
        BuilderSink sink(built);
        switch (PlainListReader::readFile(Elif, sink)) {
        case PlainListReader::Outcome::Read:
            context.list.appendBuilt(std::move(built));
            break;
        case PlainListReader::Outcome::NotFound:
            result = ProcessKVResult::NotFound;
            break;
        case PlainListReader::Outcome::TooLarge:
            result = ProcessKVResult::TooLarge;
            break;
        }
    } else if (kind == QLatin1String("Yes")) {
        const SearchesRun run = runSearches(context);
        if (run == SearchesRun::Missing)
            return result;
        if (run == SearchesRun::Done) {
            const std::optional<qint32> show = wholeNumber(valueOf(context, QStringLiteral("Show")));
            // Sorting by the mode must wait for the entries still to be found.
            if (context.afterSearches) {
                context.afterSearches([&list = context.list, apply = context.applyShowMode, show](bool stopped) {
                    if (!stopped)
                        apply(show ? int(*show) : list.ShowMode());
                    if (!list.isEmpty())
                        list.select(0);
                });
            } else {
                context.applyShowMode(show ? int(*show) : context.list.ShowMode());
            }
        }
    }

    context.KV.DelAll();
    if (!context.list.isEmpty())
        context.list.select(0);
    return result;
}

} // namespace kiro
