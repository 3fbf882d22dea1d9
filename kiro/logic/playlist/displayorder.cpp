#include "logic/playlist/displayorder.h"

#include "common/backgroundpriority.h"
#include "common/freedmemory.h"
#include "logic/playlist/chunkwork.h"
#include "logic/playlist/playlist.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>

namespace kiro {

namespace {

// Longer digit runs are split into pieces by the collator; names holding one are left
// to it.
constexpr qsizetype kLongestWeightedNumber = 200;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isDigit(QChar c)
{
    return isDigit(c.unicode());
}

// Languages whose collation leaves ASCII letters alone (no contractions such as the
// Czech "ch" or the Danish "aa"); the probes in deriveWeights() check this again.
bool hasPlainAsciiCollation(QLocale::Language language)
{
    switch (language) {
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Spanish:
    case QLocale::Portuguese:
    case QLocale::Dutch:
        return true;
    default:
        return false;
    }
}

// Appends the weighted encoding of one name: a weight byte per character, and for a
// digit run the digit weight, the number of significant digits and the digits. Byte
// order of two encodings is the order of the names.
template<typename Sink>
void encode(QStringView name, const std::array<std::uint8_t, 128> &weight, std::uint8_t digitWeight, Sink &&sink)
{
    qsizetype i = 0;
    const qsizetype n = name.size();
    while (i < n) {
        if (!isDigit(name[i])) {
            if (!sink(weight[name[i].unicode()]))
                return;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isDigit(name[end]))
            ++end;
        while (i + 1 < end && name[i] == u'0')
            ++i;
        if (!sink(digitWeight) || !sink(std::uint8_t(end - i)))
            return;
        for (; i < end; ++i) {
            if (!sink(std::uint8_t(name[i].unicode() - u'0' + 1)))
                return;
        }
    }
}

// What deriveWeights() found for one collation.
struct DerivedWeights {
    bool usable = false;
    std::array<std::uint8_t, 128> weight{};
    std::uint8_t digitWeight = 0;
};

// The weights of each collation met, derived once for the program's life: deriving them
// compares thousands of probes (about 3 ms), and every sort of a long list needs them.
// Held while one is derived, so that a second asker waits for it instead of deriving it
// again.
std::mutex g_derivedMutex;
std::map<QString, DerivedWeights> g_derived;

} // namespace

DisplayOrder::DisplayOrder(const QLocale &locale)
    : m_collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale)
    , m_language(m_collator.locale().language())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

bool DisplayOrder::weightsUsable() const
{
    if (m_weightsTried)
        return m_weightsUsable;
    m_weightsTried = true;
    // The collator takes its collation from this name alone.
    const QString collation = m_collator.locale().bcp47Name();
    const std::lock_guard lock(g_derivedMutex);
    auto known = g_derived.find(collation);
    if (known == g_derived.end()) {
        DerivedWeights derived;
        derived.usable = deriveWeights();
        derived.weight = m_weight;
        derived.digitWeight = m_digitWeight;
        known = g_derived.emplace(collation, derived).first;
    }
    m_weightsUsable = known->second.usable;
    m_weight = known->second.weight;
    m_digitWeight = known->second.digitWeight;
    return m_weightsUsable;
}

void DisplayOrder::prepare(const QLocale &locale)
{
    DisplayOrder(locale).weightsUsable();
}

std::jthread DisplayOrder::prepareAhead(const QLocale &locale)
{
    return std::jthread([locale] {
        tonvella::lowerThisThreadsPriority();
        prepare(locale);
    });
}

bool DisplayOrder::deriveWeights() const
{
    if (!hasPlainAsciiCollation(m_language))
        return false;

    std::vector<QString> chars;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        const QString s(QChar{c});
        // A character the collation ignores would make weights per character wrong.
        if (m_collator.compare(s, QString()) != 0)
            chars.push_back(s);
    }
    std::stable_sort(chars.begin(), chars.end(),
                     [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });

    int next = 0;
    bool inDigits = false;
    bool digitsSeen = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char16_t c = chars[i][0].unicode();
        const bool digit = isDigit(c);
        if (digit && digitsSeen && !inDigits)
            return false; // digits are not one block
        if (digit && inDigits) {
            m_weight[c] = m_digitWeight;
            continue;
        }
        if (i == 0 || m_collator.compare(chars[i - 1], chars[i]) != 0 || digit || inDigits)
            ++next;
        if (next > 255)
            return false;
        m_weight[c] = std::uint8_t(next);
        if (digit)
            m_digitWeight = std::uint8_t(next);
        inDigits = digit;
        digitsSeen = digitsSeen || digit;
    }
    if (!digitsSeen)
        return false;

    // Every single character and every pair, plus numbers with leading zeros: a
    // contraction or an expansion of the collation shows up as a disagreement here.
    std::vector<QString> probes = chars;
    for (const QString &a : chars) {
        for (const QString &b : chars)
            probes.push_back(a + b);
    }
    for (const char *extra : {"0", "00", "01", "001", "1", "10", "010", "a01b", "a1b", "a10", "a1", "1a", "01a"})
        probes.push_back(QString::fromLatin1(extra));
    std::stable_sort(probes.begin(), probes.end(),
                     [this](const QString &a, const QString &b) { return m_collator.compare(a, b) < 0; });
    for (size_t i = 1; i < probes.size(); ++i) {
        const int expected = m_collator.compare(probes[i - 1], probes[i]);
        const int actual = weightedCompare(probes[i - 1], probes[i]);
        if ((expected < 0) != (actual < 0) || (expected == 0) != (actual == 0))
            return false;
    }
    return true;
}

bool DisplayOrder::weighable(QStringView name) const
{
    qsizetype run = 0;
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c >= 128 || m_weight[c] == 0)
            return false;
        run = isDigit(c) ? run + 1 : 0;
        if (run > kLongestWeightedNumber)
            return false;
    }
    return true;
}

int DisplayOrder::compareTokens(QStringView a, QStringView b, qsizetype &i, qsizetype &j) const
{
    // Equal characters weigh the same, so the shared start is skipped at once, going
    // back to the start of a digit run that it cuts through.
    const qsizetype shorter = std::min(a.size(), b.size());
    i = 0;
    while (i < shorter && a[i] == b[i])
        ++i;
    while (i > 0 && isDigit(a[i - 1]))
        --i;

    j = i;
    while (i < a.size() && j < b.size()) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[j].unicode();
        const bool da = isDigit(ca);
        const bool db = isDigit(cb);
        if (da && db) {
            qsizetype ea = i, eb = j;
            while (ea < a.size() && isDigit(a[ea]))
                ++ea;
            while (eb < b.size() && isDigit(b[eb]))
                ++eb;
            while (i + 1 < ea && a[i] == u'0')
                ++i;
            while (j + 1 < eb && b[j] == u'0')
                ++j;
            if (ea - i != eb - j)
                return ea - i < eb - j ? -1 : 1;
            for (; i < ea; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            }
            continue;
        }
        const std::uint8_t wa = da ? m_digitWeight : m_weight[ca];
        const std::uint8_t wb = db ? m_digitWeight : m_weight[cb];
        if (wa != wb)
            return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
    return 0;
}

int DisplayOrder::weightedCompare(QStringView a, QStringView b) const
{
    qsizetype i = 0;
    qsizetype j = 0;
    if (const int r = compareTokens(a, b, i, j))
        return r;
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

DisplayOrder::Key DisplayOrder::weightedKey(QStringView name, size_t skip, size_t bytes) const
{
    Key key;
    size_t seen = 0;
    size_t kept = 0;
    encode(name, m_weight, m_digitWeight, [&](std::uint8_t byte) {
        if (seen++ < skip)
            return true;
        std::uint64_t &half = kept < 8 ? key.high : key.low;
        half |= std::uint64_t(byte) << (8 * (7 - kept % 8));
        return ++kept < bytes;
    });
    return key;
}

qsizetype DisplayOrder::weighableStart(QStringView name) const
{
    qsizetype end = 0;
    qsizetype run = 0;
    while (end < name.size()) {
        const char16_t c = name[end].unicode();
        if (c >= 128 || m_weight[c] == 0)
            break;
        run = isDigit(c) ? run + 1 : 0;
        if (run > kLongestWeightedNumber) {
            end -= run - 1;
            break;
        }
        ++end;
    }
    if (end == name.size())
        return end;
    // The last weighted character may combine with what follows (n and a combining
    // tilde are one letter in Spanish), and a digit run may go on in other digits.
    if (end > 0)
        --end;
    while (end > 0 && isDigit(name[end - 1]))
        --end;
    return end;
}

int DisplayOrder::weightedPrefixCompare(QStringView whole, QStringView start) const
{
    // Without a weighted start the other name may be nothing but ignorable characters.
    if (start.isEmpty())
        return 0;
    qsizetype i = 0;
    qsizetype j = 0;
    if (const int r = compareTokens(whole, start, i, j))
        return r;
    // The rest of the other name holds at least one more weighted character, so a
    // whole name that ends here comes first; if `start` ends first, nothing is known.
    return i == whole.size() ? -1 : 0;
}

std::vector<int> DisplayOrder::sorted(const std::vector<PlayListEntry> &entries) const
{
    return sorted(entries, weightedMinimum());
}

size_t DisplayOrder::weightedMinimum() const
{
    if (m_weightsTried)
        return kDerivedWeightedMinimum;
    // Weights still being derived are not waited for: a short list is sorted sooner by
    // the collator alone.
    const std::unique_lock lock(g_derivedMutex, std::try_to_lock);
    return lock.owns_lock() && g_derived.contains(m_collator.locale().bcp47Name()) ? kDerivedWeightedMinimum
                                                                                  : kWeightedMinimum;
}

std::vector<int> DisplayOrder::sorted(const QStringList &names, size_t minimum) const
{
    // Entries whose display name is the whole name.
    PathStore store;
    std::vector<PlayListEntry> entries;
    entries.reserve(size_t(names.size()));
    for (const QString &name : names)
        entries.push_back(store.add(name, ShowFullPath));
    return sorted(entries, minimum);
}

std::vector<int> DisplayOrder::sorted(const std::vector<PlayListEntry> &entries, size_t minimum) const
{
    static_assert(sizeof(Item) == 12);
    Items items;
    std::vector<int> collated;
    qsizetype common = 0;
    if (!entries.empty() && entries.size() >= minimum && weightsUsable()) {
        partition(entries, items, collated, common);
    } else {
        collated.resize(entries.size());
        std::iota(collated.begin(), collated.end(), 0);
    }
    const std::vector<int> weighted = sortWeighted(entries, std::move(items), common);
    sortCollated(entries, collated);
    if (weighted.empty())
        return collated;
    if (collated.empty())
        return weighted;
    return merge(entries, weighted, collated);
}

void DisplayOrder::partition(const std::vector<PlayListEntry> &entries, Items &items, std::vector<int> &collated,
                             qsizetype &common) const
{
    const size_t n = entries.size();
    const size_t threads = ChunkWork::threadsFor(n);
    const size_t chunkSize = ChunkWork::chunkSizeFor(n, threads);
    const size_t chunks = (n + chunkSize - 1) / chunkSize;
    // What each chunk finds on its first pass: its weighable names, the first of them
    // and the start they share with it, and its other names.
    struct Part {
        size_t weighted = 0;
        size_t first = 0;
        qsizetype common = 0;
        std::vector<int> collated;
    };
    std::vector<Part> parts(chunks);
    ChunkWork::run(n, chunkSize, threads, [&](size_t c, size_t begin, size_t end) {
        Part &part = parts[c];
        QStringView first;
        for (size_t i = begin; i < end; ++i) {
            // After a sort the entries no longer follow their names through memory.
            if (i + 8 < end)
                __builtin_prefetch(entries[i + 8].Display().data());
            const QStringView d = entries[i].Display();
            if (!weighable(d)) {
                part.collated.push_back(int(i));
                continue;
            }
            if (part.weighted++ == 0) {
                first = d;
                part.first = i;
                part.common = d.size();
                continue;
            }
            qsizetype k = 0;
            const qsizetype limit = std::min(part.common, d.size());
            while (k < limit && d[k] == first[k])
                ++k;
            part.common = k;
        }
    });

    // The shared start of all is the shortest of the chunks' shared starts, each also
    // cut where its first name leaves the first name of all.
    size_t total = 0;
    QStringView first;
    for (size_t c = 0; c < chunks; ++c) {
        total += parts[c].weighted;
        std::move(parts[c].collated.begin(), parts[c].collated.end(), std::back_inserter(collated));
        std::vector<int>().swap(parts[c].collated);
        if (parts[c].weighted == 0)
            continue;
        const QStringView partFirst = entries[parts[c].first].Display();
        if (total == parts[c].weighted) { // the first chunk with weighable names
            first = partFirst;
            common = parts[c].common;
            continue;
        }
        qsizetype k = 0;
        const qsizetype limit = std::min({common, parts[c].common, partFirst.size()});
        while (k < limit && partFirst[k] == first[k])
            ++k;
        common = k;
    }
    while (common > 0 && isDigit(first[common - 1]))
        --common;
    if (total == 0)
        return;

    // Run r holds the names from splitter r - 1 on, up to splitter r: a few runs for
    // each thread, so that runs of uneven cost even out; equal names share a run.
    const std::vector<Key> split = threads > 1 ? splitters(entries, common, std::min<size_t>(threads * 8, 255))
                                               : std::vector<Key>();
    const size_t runCount = split.size() + 1;
    std::unique_ptr<std::uint8_t[]> runOf(runCount > 1 ? new std::uint8_t[total] : nullptr);
    std::vector<size_t> counts(chunks * runCount, 0);

    // Left uninitialised: each thread writes its own chunk's items, so that the pages of
    // the largest array of a sort are first touched on several threads at once.
    items.items.reset(new Item[total]);
    items.size = total;
    Item *const out = items.items.get();
    std::vector<size_t> offsets(chunks);
    for (size_t c = 1; c < chunks; ++c)
        offsets[c] = offsets[c - 1] + parts[c - 1].weighted;
    ChunkWork::run(n, chunkSize, threads, [&](size_t c, size_t begin, size_t end) {
        size_t at = offsets[c];
        size_t *const count = counts.data() + c * runCount;
        for (size_t i = begin; i < end; ++i) {
            if (i + 8 < end)
                __builtin_prefetch(entries[i + 8].Display().data() + common);
            const QStringView d = entries[i].Display();
            if (!weighable(d))
                continue;
            const Key key = weightedKey(d.sliced(common), 0);
            if (runOf) {
                const auto run = std::uint8_t(std::upper_bound(split.begin(), split.end(), key) - split.begin());
                runOf[at] = run;
                ++count[run];
            }
            Item &item = out[at++];
            item.key = key.high;
            item.index = int(i);
        }
    });

    if (!runOf) {
        items.runs.push_back({0, total});
        return;
    }
    size_t at = 0;
    for (size_t r = 0; r < runCount; ++r) {
        Range range{at, at};
        for (size_t c = 0; c < chunks; ++c)
            range.end += counts[c * runCount + r];
        at = range.end;
        items.runs.push_back(range);
    }
    moveIntoRuns(out, runOf.get(), items.runs);
    items.runs.erase(std::remove_if(items.runs.begin(), items.runs.end(),
                                    [](const Range &r) { return r.end == r.begin; }),
                     items.runs.end());
}

std::vector<DisplayOrder::Key> DisplayOrder::splitters(const std::vector<PlayListEntry> &entries, qsizetype common,
                                                       size_t runs) const
{
    const size_t n = entries.size();
    const size_t wanted = std::min(n, runs * 32);
    std::vector<Key> sample;
    sample.reserve(wanted);
    for (size_t s = 0; s < wanted; ++s) {
        const QStringView d = entries[s * n / wanted].Display();
        if (weighable(d))
            sample.push_back(weightedKey(d.sliced(std::min(common, d.size())), 0));
    }
    std::sort(sample.begin(), sample.end());
    std::vector<Key> result;
    for (size_t r = 1; r < runs && !sample.empty(); ++r) {
        const Key &at = sample[r * sample.size() / runs];
        if (result.empty() || result.back() < at)
            result.push_back(at);
    }
    return result;
}

void DisplayOrder::moveIntoRuns(Item *items, std::uint8_t *runs, const std::vector<Range> &ranges)
{
    // Run by run: each item not yet in its run is carried along a cycle of swaps until
    // one that belongs here comes back.
    std::vector<size_t> next(ranges.size());
    for (size_t r = 0; r < ranges.size(); ++r)
        next[r] = ranges[r].begin;
    for (size_t r = 0; r < ranges.size(); ++r) {
        while (next[r] < ranges[r].end) {
            const size_t i = next[r];
            Item carried = items[i];
            std::uint8_t run = runs[i];
            while (run != r) {
                const size_t j = next[run]++;
                std::swap(carried, items[j]);
                std::swap(run, runs[j]);
            }
            items[i] = carried;
            runs[i] = std::uint8_t(r);
            ++next[r];
        }
    }
}

std::vector<int> DisplayOrder::sortWeighted(const std::vector<PlayListEntry> &entries, Items &&items,
                                            qsizetype common) const
{
    std::vector<int> weighted;
    const size_t n = items.size;
    if (n == 0)
        return weighted;
    Item *const all = items.items.get();
    std::vector<Range> &runs = items.runs;
    // The longest runs first, so that no thread starts a long one last.
    std::sort(runs.begin(), runs.end(),
              [](const Range &a, const Range &b) { return a.end - a.begin > b.end - b.begin; });
    ChunkWork::run(runs.size(), 1, runs.size() > 1 ? ChunkWork::threadsFor(n) : 1,
                   [&](size_t, size_t begin, size_t end) {
                       Rounds rounds;
                       for (size_t r = begin; r < end; ++r)
                           sortRange(entries, all, runs[r], common, rounds);
                   });
    // The items shrink to their indexes in place, and the pages past those go back
    // before the result takes its own: the items and the result are never held whole
    // at once, which would set a sort's peak memory.
    auto *const bytes = reinterpret_cast<unsigned char *>(all);
    for (size_t k = 0; k < n; ++k) {
        const int index = all[k].index;
        std::memcpy(bytes + k * sizeof(int), &index, sizeof(int));
    }
    tonvella::releasePages(bytes + n * sizeof(int), n * (sizeof(Item) - sizeof(int)));
    weighted.resize(n);
    std::memcpy(weighted.data(), bytes, n * sizeof(int));
    items.items.reset();
    return weighted;
}

void DisplayOrder::sortRange(const std::vector<PlayListEntry> &entries, Item *items, Range range, qsizetype common,
                             Rounds &rounds) const
{
    if (range.end - range.begin < 2)
        return;
    rounds.tied.assign(1, range);
    for (size_t skip = kItemKeyBytes; !rounds.tied.empty(); skip += kItemKeyBytes) {
        sortTied(items, rounds.tied, rounds.next, rounds.rekey);
        rekeyItems(entries, items, rounds.rekey, common, skip);
        rounds.tied.swap(rounds.next);
    }
}

void DisplayOrder::sortTied(Item *items, const std::vector<Range> &tied, std::vector<Range> &next,
                            std::vector<std::uint32_t> &rekey)
{
    next.clear();
    rekey.clear();
    for (const Range &r : tied) {
        // Copies of one name, common in a long list, are in order from the first round
        // on: only a look is needed for them in the rounds that follow.
        if (!std::is_sorted(items + r.begin, items + r.end))
            std::sort(items + r.begin, items + r.end);
        for (size_t g = r.begin; g < r.end;) {
            size_t h = g + 1;
            while (h < r.end && items[h].sameKey(items[g]))
                ++h;
            if (h - g > 1 && (items[g].key & 0xff) != 0) {
                next.push_back({g, h});
                for (size_t k = g; k < h; ++k)
                    rekey.push_back(std::uint32_t(k));
            }
            g = h;
        }
    }
}

void DisplayOrder::rekeyItems(const std::vector<PlayListEntry> &entries, Item *items,
                              const std::vector<std::uint32_t> &rekey, qsizetype common, size_t skip) const
{
    // The keys of a round are computed in one sweep so the names can be asked for well
    // ahead, across the borders of small groups.
    for (size_t k = 0; k < rekey.size(); ++k) {
        if (k + 24 < rekey.size())
            __builtin_prefetch(&entries[size_t(items[rekey[k + 24]].index)]);
        if (k + 12 < rekey.size())
            __builtin_prefetch(entries[size_t(items[rekey[k + 12]].index)].Display().data() + common);
        Item &item = items[rekey[k]];
        item.key = weightedKey(entries[size_t(item.index)].Display().mid(common), skip, kItemKeyBytes).high;
    }
}

void DisplayOrder::sortCollated(const std::vector<PlayListEntry> &entries, std::vector<int> &collated) const
{
    if (collated.empty())
        return;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(collated.size());
    for (int i : collated) {
        const QStringView d = entries[size_t(i)].Display();
        // A key built on the entry's own characters, without a copy of them.
        keys.push_back(m_collator.sortKey(QString::fromRawData(d.data(), d.size())));
    }
    std::vector<int> byKey(collated.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // The collator's compare puts an empty name before every other one, while the key
    // of a name of ignorable characters alone ties with the empty key: empty names go
    // first, so that the keys give the order that compare gives.
    const auto empty = [&](int k) { return entries[size_t(collated[size_t(k)])].Display().isEmpty(); };
    std::stable_sort(byKey.begin(), byKey.end(), [&keys, &empty](int a, int b) {
        if (empty(a) != empty(b))
            return empty(a);
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    for (int &k : byKey)
        k = collated[size_t(k)];
    collated.swap(byKey);
}

bool DisplayOrder::mergedBefore(const std::vector<PlayListEntry> &entries, const std::vector<int> &cutOf, int a,
                                int b) const
{
    const bool aCollated = cutOf[size_t(a)] >= 0;
    const int w = aCollated ? b : a;
    const int c = aCollated ? a : b;
    const QStringView wName = entries[size_t(w)].Display();
    const QStringView cName = entries[size_t(c)].Display();
    int r = weightedPrefixCompare(wName, cName.first(cutOf[size_t(c)]));
    if (r == 0)
        r = m_collator.compare(wName, cName);
    if (aCollated)
        r = -r;
    return r != 0 ? r < 0 : a < b;
}

std::vector<int> DisplayOrder::merge(const std::vector<PlayListEntry> &entries, const std::vector<int> &weighted,
                                     const std::vector<int> &collated) const
{
    // Most comparisons are settled by the weights on the part of the collated name
    // before its first character without a weight; the collator decides the rest.
    std::vector<int> cutOf(entries.size(), -1);
    for (int c : collated)
        cutOf[size_t(c)] = int(weighableStart(entries[size_t(c)].Display()));
    const auto before = [&](int a, int b) { return mergedBefore(entries, cutOf, a, b); };
    std::vector<int> order;
    order.reserve(entries.size());
    if (collated.size() * 32 < weighted.size()) {
        // Few names need the collator: place each by binary search instead of comparing
        // along the whole weighted run.
        auto from = weighted.begin();
        for (int c : collated) {
            const auto at = std::lower_bound(from, weighted.end(), c, before);
            order.insert(order.end(), from, at);
            order.push_back(c);
            from = at;
        }
        order.insert(order.end(), from, weighted.end());
        return order;
    }
    size_t w = 0;
    size_t c = 0;
    while (w < weighted.size() && c < collated.size()) {
        // Both runs are in name order, which is no order in memory.
        if (w + 8 < weighted.size())
            __builtin_prefetch(entries[size_t(weighted[w + 8])].Display().data());
        if (c + 4 < collated.size())
            __builtin_prefetch(entries[size_t(collated[c + 4])].Display().data());
        if (before(collated[c], weighted[w]))
            order.push_back(collated[c++]);
        else
            order.push_back(weighted[w++]);
    }
    order.insert(order.end(), weighted.begin() + qsizetype(w), weighted.end());
    order.insert(order.end(), collated.begin() + qsizetype(c), collated.end());
    return order;
}

} // namespace kiro
