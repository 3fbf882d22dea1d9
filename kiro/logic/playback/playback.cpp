#include "logic/playback/playback.h"

#include "logic/playlist/playlist.h"

#include <algorithm>
#include <chrono>

namespace kiro {

namespace {

const QString kPlayingPrefix = QStringLiteral("Playing: ");

} // namespace

Playback::Playback(PlayList &list, MediaPlayer &player, PlaybackView &view, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_player(player)
    , m_view(view)
{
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

int Playback::pickPosition()
{
    double u;
    if (m_random) {
        u = m_random();
    } else {
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        u = uniform(m_engine);
    }
    const int n = m_list.count();
    // Rounding can carry u * n up to n for u just below 1.
    return std::clamp(int(u * n), 0, n - 1);
}

void Playback::playSelected()
{
    const QString &path = m_list.Path(m_list.SelectedEntry());
    m_player.setFileName(path);
    m_player.setToolTipText(kPlayingPrefix + path);
    m_playState = PlayState::Loading;
    Q_EMIT stateChanged();
}

void Playback::StartPlaying(bool noRnd)
{
    if (m_list.isEmpty())
        return;
    m_view.showPlaying();
    if (!noRnd && m_view.randomPressed()) {
        reseed();
        const int r = pickPosition();
        m_list.select(r);
        m_list.setRandomDone(r, true);
    }
    playSelected();
}

void Playback::StopPlaying()
{
    m_view.showStopped();
    m_player.setFileName(QString());
    m_player.setToolTipText(QString());
    m_list.clearRandomMarks();
    m_player.setStopOption(true);
    m_failuresInARow = 0;
    m_playState = PlayState::Stopped;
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
    advance();
}

void Playback::advance()
{
    // A list emptied while its last file played has nothing to go on with.
    if (m_list.isEmpty()) {
        m_view.CheckMenus();
        return;
    }

    if (m_view.repeatPressed()) {
        StartPlaying(false);
        return;
    }

    if (!m_view.randomPressed()) {
        const int selected = m_list.SelectedEntry();
        if (selected < m_list.count() - 1) {
            m_list.select(selected + 1);
            StartPlaying(false);
        }
    } else if (m_list.CanRnd()) {
        reseed();
        int r = pickPosition();
        while (m_list.RandomDone(r))
            r = pickPosition();
        m_list.select(r);
        m_list.setRandomDone(r, true);
        playSelected();
    } else {
        StopPlaying();
    }
    m_view.CheckMenus();
}

} // namespace kiro
