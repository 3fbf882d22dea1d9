/*
 * Carries out remote-control commands on the play list, the sequencing and the player, and gathers
 * the state of all three into one PlayerStatus. The transport commands act first and then emit
 * changed(), and the constructor forwards the collaborators' own signals to that same signal, so a
 * receiver reads status() again instead of tracking what moved. Whether a file is loaded is judged
 * by the player's file name alone. Times are converted here between the player's seconds or
 * milliseconds and the microseconds used outside.
 */
#include "logic/playback/playercommands.h"

#include "interfaces/mediaplayer.h"
#include "logic/playback/playback.h"
#include "logic/playback/playorder.h"
#include "logic/playback/tracktags.h"
#include "logic/playlist/playlist.h"

#include <cmath>

#include <algorithm>

namespace kiro {

PlayerCommands::PlayerCommands(PlayList &list, Playback &playback, MediaPlayer &player,
                               QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_playback(playback)
    , m_player(player)
    , m_trackIds(list, playback)
{
    connect(&m_playback, &Playback::stateChanged, this, &PlayerCommands::changed);
    connect(&m_playback.order(), &PlayOrder::changed, this, &PlayerCommands::changed);
    connect(&m_player, &MediaPlayer::volumeChanged, this, &PlayerCommands::changed);
    connect(&m_player, &MediaPlayer::durationChanged, this, &PlayerCommands::changed);
    connect(&m_player, &MediaPlayer::tagsChanged, this, &PlayerCommands::changed);
    // The player reports milliseconds: 1500 goes out as 1500000 microseconds.
    connect(&m_player, &MediaPlayer::seeked, this,
            [this](qint64 positionMs) { Q_EMIT seeked(positionMs * 1000); });
    connect(&m_list, &PlayList::selectionChanged, this, &PlayerCommands::changed);
    connect(&m_list, &PlayList::changed, this, [this](const ListChange &change) {
        if (touchesStatus(change.kinds))
            Q_EMIT changed();
    });
}

bool PlayerCommands::touchesStatus(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Names | ListChange::Marks
                              | ListChange::Reset);
}

bool PlayerCommands::loaded() const
{
    return !m_player.fileName().isEmpty();
}

void PlayerCommands::Play()
{
    if (loaded())
        m_player.play();
    else
        m_playback.StartPlaying(false);
    Q_EMIT changed();
}

void PlayerCommands::Pause()
{
    if (loaded())
        m_player.pause();
    Q_EMIT changed();
}

void PlayerCommands::PlayPause()
{
    // status() counts a file that is still loading as playing, so the key pauses it then instead
    // of starting it again.
    if (status().playing == PlayerStatus::Playing::Playing)
        Pause();
    else
        Play();
}

void PlayerCommands::Stop()
{
    if (loaded())
        m_playback.StopPlaying();
    Q_EMIT changed();
}

void PlayerCommands::Next()
{
    if (loaded())
        m_playback.advance();
    Q_EMIT changed();
}

void PlayerCommands::Previous()
{
    // Needs no loaded file, unlike Next(); status() likewise offers canGoPrevious without looking
    // at the file name.
    m_playback.previous();
    Q_EMIT changed();
}

qint64 PlayerCommands::lengthUs(const QString &path, PlayState state) const
{
    // The cache holds one path. Any other path, the empty one included, forgets the length and
    // allows one new question.
    if (path != m_lengthPath) {
        m_lengthPath = path;
        m_lengthUs = -1;
        m_lengthAsked = false;
    }
    // Before the file settles the player would wait for it to open; after its end it
    // has nothing to tell.
    const bool settled = state == PlayState::Playing || state == PlayState::Paused;
    if (!m_lengthAsked && !path.isEmpty() && settled) {
        // Set before the answer is judged: an unusable one leaves the length at -1 and is not
        // asked for again while the path stays the same.
        m_lengthAsked = true;
        const double seconds = m_player.duration();
        // Zero, negative, NaN and infinite durations count as unknown, which also keeps llround()
        // within values it can convert. 2.5 seconds become 2500000.
        if (seconds > 0 && std::isfinite(seconds))
            m_lengthUs = qint64(std::llround(seconds * 1e6));
    }
    return m_lengthUs;
}

void PlayerCommands::openFile(const QString &path)
{
    m_list.appendPaths({path});
    // The new entry is the last row only once it is appended, and it must be selected before
    // onDoubleClick(), which is given no row.
    m_list.select(m_list.count() - 1);
    m_playback.onDoubleClick();
    Q_EMIT changed();
}

void PlayerCommands::setKnownTags(TagsView tags)
{
    m_knownTags = tags;
    Q_EMIT changed();
}

void PlayerCommands::setVolume(int percent)
{
    m_player.setVolumePercent(percent);
}

qint64 PlayerCommands::positionUs() const
{
    return loaded() ? m_player.positionMs() * 1000 : 0;
}

void PlayerCommands::seekBy(qint64 offsetUs)
{
    if (!m_player.canSeek())
        return;
    const qint64 lengthMs = qint64(m_player.duration() * 1000);
    const qint64 targetMs = m_player.positionMs() + offsetUs / 1000;
    // With a length of 180000 ms, 10 seconds forward from 175000 gives 185000 and goes to the next
    // entry; landing exactly on the end still seeks. A length of 0 or less skips this check.
    if (lengthMs > 0 && targetMs > lengthMs) {
        Next();
        return;
    }
    m_player.seekTo(std::max<qint64>(0, targetMs));
}

void PlayerCommands::seekTo(const QString &trackId, qint64 positionUs)
{
    // The id rejects a request meant for an entry that is no longer the current one. Positions out
    // of range are ignored here, not clamped as in seekBy().
    if (!m_player.canSeek() || !loaded() || trackId != m_trackIds.current() || positionUs < 0)
        return;
    const qint64 lengthMs = qint64(m_player.duration() * 1000);
    // Compared in whole milliseconds, so a position less than one millisecond past the end still
    // passes.
    if (lengthMs > 0 && positionUs / 1000 > lengthMs)
        return;
    m_player.seekTo(positionUs / 1000);
}

void PlayerCommands::showArt(const QString &path, const QString &artFile)
{
    // The path is kept with the picture so that status() can leave out art that belongs to a file
    // other than the loaded one.
    m_artPath = path;
    m_artFile = artFile;
    Q_EMIT changed();
}

PlayerStatus PlayerCommands::status() const
{
    PlayerStatus s;
    s.path = m_player.fileName();
    const bool isLoaded = !s.path.isEmpty();
    const PlayState state = m_playback.playState();
    // With nothing loaded the defaults stand: stopped, with empty texts, track id and art.
    if (isLoaded) {
        switch (state) {
        case PlayState::Playing:
        case PlayState::Loading:
            s.playing = PlayerStatus::Playing::Playing;
            break;
        case PlayState::Paused:
            s.playing = PlayerStatus::Playing::Paused;
            break;
        case PlayState::Stopped:
            s.playing = PlayerStatus::Playing::Stopped;
            break;
        }
        const std::optional<TagInfo> known = knownTagsOf(m_knownTags, s.path);
        const TagInfo shown = shownTags(m_player.playedTags(), known ? &*known : nullptr, m_list.GetDisplay(s.path));
        s.title = shown.title;
        s.artist = shown.artist;
        s.album = shown.album;
        s.trackId = m_trackIds.current();
        if (s.path == m_artPath)
            s.artFile = m_artFile;
    }
    // Called with an empty path too, which gives -1 and clears the cached length.
    s.lengthUs = lengthUs(s.path, state);

    const int count = m_list.count();
    const int selected = m_list.SelectedEntry();
    s.canPlay = isLoaded || count > 0;
    s.canPause = isLoaded;
    // Without Repeat or Random there must be an entry below the selected one: of 5 entries, row 3
    // allows Next and row 4 does not.
    s.canGoNext = isLoaded && count > 0
                  && (m_playback.order().repeat() || m_playback.order().random()
                      || selected < count - 1);
    s.canGoPrevious = m_playback.canGoBack();
    s.repeat = m_playback.order().repeat();
    s.random = m_playback.order().random();
    s.volume = m_player.volumePercent();
    s.canSeek = m_player.canSeek();
    return s;
}

} // namespace kiro
