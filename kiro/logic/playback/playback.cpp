#include "logic/playback/playback.h"

#include "logic/playback/playorder.h"
#include "logic/playlist/playlist.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace kiro {

namespace {

const QString kPlayingPrefix = QStringLiteral("Playing: ");

} // namespace

Playback::Playback(PlayList &list, MediaPlayer &player, PlaybackView &view, const PlayOrder &order,
                   QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_player(player)
    , m_view(view)
    , m_order(order)
{
    connect(&m_list, &PlayList::changed, this, [this](const ListChange &change) {
        if (!movesPositions(change.kinds))
            return;
        m_roundPlayed.clear();
        invalidateNext();
    });
    connect(&m_list, &PlayList::selectionChanged, this, &Playback::invalidateNext);
    connect(&m_order, &PlayOrder::changed, this, &Playback::invalidateNext);
}

bool Playback::movesPositions(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Reset);
}

void Playback::setRandomSource(std::function<double()> next)
{
    m_random = std::move(next);
}

void Playback::reseed()
{
    if (m_random)
        return;
    // Nanoseconds: a seed in whole seconds would repeat the same pick for every choice
    // made within one second, such as several short files in a row.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::seed_seq seq{quint32(quint64(ns)), quint32(quint64(ns) >> 32)};
    m_engine.seed(seq);
}

double Playback::draw()
{
    if (m_random)
        return m_random();
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return uniform(m_engine);
}

RoundView Playback::round() const
{
    return {m_list.count(), m_list.SelectedEntry(),
            [this](int index) { return m_list.RandomDone(index); }, m_list.unmarkedCount()};
}

void Playback::playSelected()
{
    const QString path = m_list.Path(m_list.SelectedEntry());
    m_player.setFileName(path);
    m_player.setToolTipText(kPlayingPrefix + path);
    m_playState = PlayState::Loading;
    prepareNext();
    Q_EMIT playingEntryChanged(m_list.SelectedEntry());
    Q_EMIT stateChanged();
}

void Playback::StartPlaying(bool noRnd)
{
    if (m_list.isEmpty())
        return;
    const OrderModes modes{m_order.repeat(), m_order.random()};
    startChoice(startEntry(modes, !noRnd, round(), [this] {
        reseed();
        return draw();
    }));
}

void Playback::startChoice(const StartChoice &choice)
{
    m_view.showPlaying();
    if (choice.mark) {
        m_list.select(choice.entry);
        m_list.setRandomDone(choice.entry, true);
        m_roundPlayed.append(choice.entry);
    }
    playSelected();
}

void Playback::invalidateNext()
{
    // A player that cannot join files is never told a name, and no random value is drawn
    // for it ahead of the end of the file.
    if (!m_player.joinsFiles())
        return;
    // Only a name given needs taking back; without one the player was last told none.
    if (m_prepared.act != OrderStep::Act::Nothing)
        m_player.setNextFileName(QString());
    m_prepared = PreparedNext();
    m_prepareWanted = true;
    if (m_prepareQueued)
        return;
    m_prepareQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_prepareQueued = false;
            if (m_prepareWanted)
                prepareNext();
        },
        Qt::QueuedConnection);
}

void Playback::prepareNext()
{
    using Act = OrderStep::Act;
    m_prepareWanted = false;
    m_prepared = PreparedNext();
    if (!m_player.joinsFiles())
        return;
    if (m_list.isEmpty() || m_player.fileName().isEmpty() || m_playState == PlayState::Stopped) {
        m_player.setNextFileName(QString());
        return;
    }
    const OrderModes modes{m_order.repeat(), m_order.random()};
    const auto drawNow = [this] {
        reseed();
        return draw();
    };
    const OrderStep step = nextEntry(modes, round(), drawNow);
    PreparedNext next;
    next.act = step.act;
    if (step.act == Act::Restart) {
        next.start = startEntry(modes, true, round(), drawNow);
    } else if (step.act == Act::PlayNext) {
        // What the Play command starts once the entry is selected; Random is off here.
        RoundView from = round();
        from.selected = step.entry;
        next.start = startEntry(modes, true, from, drawNow);
    } else if (step.act == Act::PlayPicked) {
        next.start = {step.entry, true};
    } else {
        m_player.setNextFileName(QString());
        return;
    }
    next.path = m_list.Path(next.start.entry);
    m_prepared = next;
    m_player.setNextFileName(next.path);
}

void Playback::StopPlaying()
{
    m_prepared = PreparedNext();
    m_view.showStopped();
    m_player.setFileName(QString());
    m_player.setToolTipText(QString());
    m_list.clearRandomMarks();
    m_roundPlayed.clear();
    m_player.setStopOption(true);
    m_failuresInARow = 0;
    m_playState = PlayState::Stopped;
    Q_EMIT playingEntryChanged(-1);
    Q_EMIT stateChanged();
}

bool Playback::CanRnd() const
{
    return m_list.CanRnd();
}

void Playback::onDoubleClick()
{
    if (m_list.isEmpty())
        return;
    StartPlaying(true);
    m_view.CheckMenus();
}

QString Playback::failureStopMessage(int failures, int entries)
{
    if (entries == 1)
        return QStringLiteral("Stopped: the file in the list could not be played.");
    return QStringLiteral("Stopped: the last %1 files tried could not be played.").arg(failures);
}

void Playback::onPlayStateChanged(int /*previous*/, int current)
{
    m_playState = PlayState(current);
    Q_EMIT stateChanged();
    if (current != int(PlayState::Stopped)) {
        m_view.CheckMenus();
        return;
    }

    if (m_player.lastStopWasFailure()) {
        ++m_failuresInARow;
        // Counting against the list's size lets every entry have its chance; the floor
        // of two ends Repeat on a single file that cannot play.
        if (m_failuresInARow >= std::max(2, m_list.count())) {
            const int failures = m_failuresInARow;
            StopPlaying();
            m_player.showStatus(failureStopMessage(failures, m_list.count()));
            m_view.CheckMenus();
            return;
        }
    } else {
        m_failuresInARow = 0;
    }
    const QString joined = m_player.startedNext();
    if (!joined.isEmpty() && m_prepared.act != OrderStep::Act::Nothing && m_prepared.path == joined) {
        // The choice was made ahead and its file already sounds: carry it out as it stands.
        // Spent now, so that selecting its entry takes back no name: the first name the
        // player hears after the switch is the choice for the file that now sounds, which a
        // short file, read to its end already, waits for.
        const PreparedNext prepared = std::exchange(m_prepared, PreparedNext());
        carryOut({prepared.act, prepared.start.entry}, &prepared.start);
        return;
    }
    advance();
}

void Playback::advance()
{
    const OrderModes modes{m_order.repeat(), m_order.random()};
    carryOut(nextEntry(modes, round(), [this] {
                 reseed();
                 return draw();
             }),
             nullptr);
}

void Playback::carryOut(const OrderStep &step, const StartChoice *start)
{
    using Act = OrderStep::Act;
    switch (step.act) {
    case Act::Restart:
        // Repeat leaves the commands as StartPlaying set them.
        if (start)
            startChoice(*start);
        else
            StartPlaying(false);
        return;
    case Act::PlayNext:
        m_list.select(step.entry);
        if (start)
            startChoice(*start);
        else
            StartPlaying(false);
        break;
    case Act::PlayPicked:
        m_list.select(step.entry);
        m_list.setRandomDone(step.entry, true);
        m_roundPlayed.append(step.entry);
        playSelected();
        break;
    case Act::Stop:
        StopPlaying();
        break;
    case Act::PlayBack:
    case Act::Refresh:
    case Act::Nothing:
        break;
    }
    m_view.CheckMenus();
}

bool Playback::previous()
{
    const OrderModes modes{m_order.repeat(), m_order.random()};
    const OrderStep step = previousEntry(modes, round(), m_roundPlayed);
    if (step.act != OrderStep::Act::PlayBack)
        return false;
    if (!m_roundPlayed.isEmpty() && m_roundPlayed.last() == m_list.SelectedEntry()
        && m_roundPlayed.size() >= 2 && m_roundPlayed.at(m_roundPlayed.size() - 2) == step.entry)
        m_roundPlayed.removeLast();
    m_list.select(step.entry);
    StartPlaying(true);
    m_view.CheckMenus();
    return true;
}

bool Playback::canGoBack() const
{
    const OrderModes modes{m_order.repeat(), m_order.random()};
    return previousEntry(modes, round(), m_roundPlayed).act == OrderStep::Act::PlayBack;
}

} // namespace kiro
