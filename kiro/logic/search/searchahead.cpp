#include "logic/search/searchahead.h"

#include "common/backgroundpriority.h"
#include "logic/playlist/displayorder.h"

#include "trawlex/fs.h"
#include "trawlex/messagesink.h"

#include <QLocale>

#include <utility>

namespace kiro {

namespace {

// The walk's own search control. Its messages go to the stream, never to this sink.
struct AheadFS {
    class Unused final : public trawlex::MessageSink {
    public:
        void showMessage(const QString &) override {}
    };
    Unused sink;
    trawlex::FS fs{sink};
};

} // namespace

std::jthread walkInto(trawlex::FS &fs, std::shared_ptr<SearchStream> stream, const QString &dir,
                      const QString &exts, std::shared_ptr<const void> keep, bool yielding)
{
    return std::jthread([&fs, stream = std::move(stream), dir, exts, keep = std::move(keep),
                         yielding](std::stop_token stop) {
        if (yielding)
            tonvella::lowerThisThreadsPriority();
        try {
            fs.SearchFile(*stream, dir, exts, *stream, *stream, std::move(stop));
        } catch (...) {
            // A start folder gone since the check, or memory run out: the search ends
            // with what it found. Nothing of the walk's own throws otherwise.
        }
        stream->end();
    });
}

SearchAhead::SearchAhead(const DescribedSearch &search, PlayListBuilder built)
    : SearchAhead(search, std::move(built), [] {
          auto owner = std::make_shared<AheadFS>();
          return std::shared_ptr<trawlex::FS>(owner, &owner->fs);
      }())
{
}

SearchAhead::SearchAhead(const DescribedSearch &search, PlayListBuilder built, std::shared_ptr<trawlex::FS> fs)
    : m_search(search), m_stream(std::make_shared<SearchStream>(std::move(built)))
{
    trawlex::FS &walker = *fs;
    m_thread = walkInto(walker, m_stream, m_search.dir, m_search.exts, std::move(fs), true);
    m_sortAhead = DisplayOrder::prepareAhead(QLocale());
}

SearchAhead::~SearchAhead()
{
    abandon();
    // The jthread asks its walk to stop and joins it.
}

std::optional<SearchAhead::Walk> SearchAhead::take(const QString &dir, const QString &exts)
{
    if (std::exchange(m_asked, true))
        return std::nullopt;
    if (dir != m_search.dir || exts != m_search.exts) {
        abandon();
        return std::nullopt;
    }
    return Walk{std::exchange(m_stream, nullptr), std::move(m_thread)};
}

void SearchAhead::stop()
{
    m_asked = true;
    abandon();
}

void SearchAhead::abandon()
{
    m_thread.request_stop();
    if (m_stream)
        std::exchange(m_stream, nullptr)->close(0);
}

} // namespace kiro
