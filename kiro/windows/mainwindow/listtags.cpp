#include "windows/mainwindow/listtags.h"

#include "logic/playlist/playlist.h"
#include "logic/tags/listtagstate.h"
#include "logic/tags/tagscanner.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace kiro {

namespace {

constexpr int kScanPauseMs = 150;
constexpr int kRefreshMs = 250;
// Laying out the Title mode's names costs time linear in the list: while tags pour in,
// once a second is enough.
constexpr qint64 kNamesMs = 1000;
// A longer list's scan waits for the end of the edit that changed it: making its paths
// takes longer than the window's own steps after an edit, and only after them (a search
// file's sort, say) are the rows in view the ones the user will see.
constexpr int kAtOnceLimit = 10000;

} // namespace

ListTags::ListTags(const Parts &parts, QObject *parent)
    : QObject(parent), m_list(parts.list), m_view(parts.view), m_namesChanged(parts.namesChanged)
{
    auto *label = new QLabel(&parts.window);
    label->setObjectName(QStringLiteral("listLength"));
    parts.window.statusBar()->addPermanentWidget(label);
    m_length = label;

    if (parts.reader && parts.cache) {
        m_scanner = std::make_unique<TagScanner>(*parts.reader, *parts.cache);
        m_list.setTags(&m_scanner->known());
        connect(m_scanner.get(), &TagScanner::tagsRead, this, [this] {
            m_tagsArrived = true;
            scheduleRefresh();
            Q_EMIT tagsChanged();
        });
        connect(m_scanner.get(), &TagScanner::finished, this, &ListTags::scanFinished);
    }

    m_scanTimer.setSingleShot(true);
    connect(&m_scanTimer, &QTimer::timeout, this, &ListTags::scanUnknown);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ListTags::refresh);

    connect(&m_list, &PlayList::changed, this, [this](const ListChange &change) {
        const Rescan rescan = rescanFor(change.kinds);
        if (rescan != Rescan::None)
            listEdited(rescan == Rescan::Restart);
    });
    // A list too long to read whole is read as it comes into view.
    const auto scrolled = [this] {
        if (m_list.count() > kWholeListLimit)
            m_scanTimer.start(kScanPauseMs);
    };
    connect(m_view.horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(m_view.verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    refresh();
}

ListTags::~ListTags()
{
    m_list.setTags(nullptr);
}

const TagTable *ListTags::known() const
{
    return m_scanner ? &m_scanner->known() : nullptr;
}

ListTags::Rescan ListTags::rescanFor(ListChange::Kinds kinds)
{
    if (kinds.testFlag(ListChange::Reset))
        return Rescan::Restart;
    return kinds.testFlag(ListChange::Paths) ? Rescan::Edited : Rescan::None;
}

void ListTags::listEdited(bool reset)
{
    m_reset = m_reset || reset;
    m_recheck = true;
    if (m_scanner && m_scanner->isRunning() && !m_reset) {
        // The running scan goes on, and the new entries follow it as soon as it ends.
        m_pending = true;
    } else if (m_scanTimer.isActive() && m_scanTimer.interval() != 0) {
        m_scanTimer.start(kScanPauseMs);
    } else if (!m_scanTimer.isActive() && m_list.count() > kAtOnceLimit) {
        m_scanTimer.start(0);
    } else if (!m_scanTimer.isActive()) {
        // Read at once, while the window lays the new entries out: what the cache holds
        // then shows without waiting. Further steps of the same edit follow this scan.
        scanUnknown();
    }
    scheduleRefresh();
}

void ListTags::scheduleRefresh()
{
    if (m_refreshTimer.isActive())
        return;
    // A refresh after a quiet spell comes at once; then a few times a second at most.
    const qint64 since = m_refreshed.isValid() ? m_refreshed.elapsed() : kRefreshMs;
    m_refreshTimer.start(int(std::clamp<qint64>(kRefreshMs - since, 0, kRefreshMs)));
}

std::pair<int, int> ListTags::rowsInView() const
{
    const QModelIndex top = m_view.indexAt(QPoint(1, 1));
    const QSize cell = m_view.gridSize().isValid() ? m_view.gridSize() : QSize(100, 16);
    const QSize room = m_view.viewport()->size();
    const int down = std::max(1, room.height() / std::max(1, cell.height()) + 1);
    const int across = std::max(1, room.width() / std::max(1, cell.width()) + 2);
    return {top.isValid() ? top.row() : 0, down * across};
}

void ListTags::scanUnknown()
{
    if (!m_scanner)
        return;
    if (m_scanner->isRunning()) {
        if (!m_reset) {
            m_pending = true;
            return;
        }
        m_scanner->cancel();
    }
    m_reset = false;
    m_pending = false;
    const auto [first, count] = rowsInView();
    const bool whole = m_list.count() <= kWholeListLimit;
    PackedPaths paths = tagScanOrder(m_list, m_scanner->known(), first, count, whole);
    // Entries loaded, re-added or replaced may name files that changed since their tags
    // were read: the scanner looks at each again, off this thread, and reads it again
    // only when its size or time differs from its reading.
    PackedPaths recheck;
    if (std::exchange(m_recheck, false) && whole)
        recheck = knownInList();
    if (!paths.isEmpty() || !recheck.isEmpty())
        m_scanner->scan(std::move(paths), std::move(recheck));
}

PackedPaths ListTags::knownInList() const
{
    const TagTable &known = m_scanner->known();
    if (known.size() == 0)
        return {};
    PackedPaths paths = PackedPaths::filled(
        m_list.count(), [this](qsizetype i) { return m_list.pathSize(int(i)); },
        [this](qsizetype i, char16_t *out) { m_list.writePath(int(i), out); });
    // By the table's own index: a set of the paths would copy each of them once more.
    std::vector<bool> taken(size_t(known.size()), false);
    paths.keepOnly([&](QStringView path) {
        const int index = known.indexOf(path);
        if (index < 0 || taken[size_t(index)])
            return false;
        taken[size_t(index)] = true;
        return true;
    });
    return paths;
}

void ListTags::scanFinished()
{
    if (m_pending) {
        refresh();
        scanUnknown();
        return;
    }
    // Every entry's tags are known only once no edit waits for its scan. Sorted before
    // the names are laid out, so that they are laid out once.
    if (!m_scanTimer.isActive() && m_list.count() <= kWholeListLimit && m_list.ShowMode() == ShowTitle
        && m_list.resort())
        m_tagsArrived = true;
    refresh();
}

void ListTags::refresh()
{
    m_refreshTimer.stop();
    m_refreshed.start();
    const bool whole = m_list.count() <= kWholeListLimit;
    const TagsView tags = m_scanner && whole ? TagsView(m_scanner->known()) : TagsView();
    if (m_length)
        m_length->setText(listLengthText(listLength(m_list, tags), QLocale()));
    if (!std::exchange(m_tagsArrived, false) || m_list.ShowMode() != ShowTitle || !m_namesChanged)
        return;
    const bool scanning = m_scanner && m_scanner->isRunning();
    if (scanning && m_namesShown.isValid() && m_namesShown.elapsed() < kNamesMs) {
        m_tagsArrived = true;
        scheduleRefresh();
        return;
    }
    m_namesShown.start();
    m_namesChanged();
}

} // namespace kiro
