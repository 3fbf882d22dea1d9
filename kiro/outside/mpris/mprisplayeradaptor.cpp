/*
 * Translates between the MPRIS player interface on D-Bus and PlayerCommands. The property getters
 * ask m_commands at each read, so no status is stored here, and the transport slots pass straight
 * on to it; LoopStatus and Shuffle are written through m_order instead. The static functions work
 * on statuses handed to them: one turns a status into D-Bus values, another names what differs
 * between two, so a caller that keeps the previous status can announce just the changes.
 */
#include "outside/mpris/mprisplayeradaptor.h"

#include "logic/playback/playorder.h"
#include "outside/mpris/mprisservice.h"

#include "common/pseudofilesystems.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kiro {

namespace {

// These names serve as keys in changingProperties() and as entries in changedProperties(), so a
// name from one finds its value in the other. They must also match the Q_PROPERTY names, which are
// what clients see.
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const QString kMetadata = QStringLiteral("Metadata");
const QString kCanPlay = QStringLiteral("CanPlay");
const QString kCanPause = QStringLiteral("CanPause");
const QString kCanGoNext = QStringLiteral("CanGoNext");
const QString kCanGoPrevious = QStringLiteral("CanGoPrevious");
const QString kLoopStatus = QStringLiteral("LoopStatus");
const QString kShuffle = QStringLiteral("Shuffle");
const QString kVolume = QStringLiteral("Volume");
const QString kCanSeek = QStringLiteral("CanSeek");
const QString kLoopTrack = QStringLiteral("Track");
const QString kLoopNone = QStringLiteral("None");

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(PlayerCommands &commands, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_commands(commands)
{
    connect(&m_commands, &PlayerCommands::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatusText(PlayerStatus::Playing playing)
{
    switch (playing) {
    case PlayerStatus::Playing::Playing:
        return QStringLiteral("Playing");
    case PlayerStatus::Playing::Paused:
        return QStringLiteral("Paused");
    // Stopped shares the final return, which also covers a value outside the enumeration. Without
    // a default label the compiler can warn when a new state is not handled.
    case PlayerStatus::Playing::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadataOf(const PlayerStatus &status)
{
    static const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    QVariantMap map;
    // The path decides whether anything is loaded, not the track id, which may be empty for a
    // loaded file.
    if (status.path.isEmpty()) {
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(noTrack)));
        return map;
    }
    // A file loaded by other means than the list has no entry to name.
    const QString id = status.trackId.isEmpty() ? noTrack : status.trackId;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
    map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(status.path).toString(QUrl::FullyEncoded));
    map.insert(QStringLiteral("xesam:title"), status.title);
    // Lists of names in MPRIS; one name as the file tells it.
    if (!status.artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{status.artist});
    if (!status.album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), status.album);
    // A negative length means unknown and is left out, while 0 is still reported. The cast fixes
    // the D-Bus type to the signed 64-bit integer MPRIS asks for.
    if (status.lengthUs >= 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(status.lengthUs));
    if (!status.artFile.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(status.artFile).toString(QUrl::FullyEncoded));
    return map;
}

// A property added here needs its comparison in changedProperties() too. Position is absent
// because MPRIS does not announce it as a property change; jumps go out as Seeked.
QVariantMap MprisPlayerAdaptor::changingProperties(const PlayerStatus &status)
{
    return {
        {kPlaybackStatus, playbackStatusText(status.playing)},
        {kMetadata, metadataOf(status)},
        {kCanPlay, status.canPlay},
        {kCanPause, status.canPause},
        {kCanGoNext, status.canGoNext},
        {kCanGoPrevious, status.canGoPrevious},
        {kLoopStatus, status.repeat ? kLoopTrack : kLoopNone},
        {kShuffle, status.random},
        {kVolume, status.volume / 100.0},
        {kCanSeek, status.canSeek},
    };
}

QStringList MprisPlayerAdaptor::changedProperties(const PlayerStatus &before, const PlayerStatus &now)
{
    QStringList names;
    if (before.playing != now.playing)
        names.append(kPlaybackStatus);
    // Metadata travels as one property, so a difference in any field that metadataOf() reads
    // counts. A field added there has to be compared here, or clients would keep the old map.
    if (before.path != now.path || before.trackId != now.trackId || before.title != now.title
        || before.artist != now.artist || before.album != now.album || before.lengthUs != now.lengthUs
        || before.artFile != now.artFile)
        names.append(kMetadata);
    if (before.canPlay != now.canPlay)
        names.append(kCanPlay);
    if (before.canPause != now.canPause)
        names.append(kCanPause);
    if (before.canGoNext != now.canGoNext)
        names.append(kCanGoNext);
    if (before.canGoPrevious != now.canGoPrevious)
        names.append(kCanGoPrevious);
    if (before.repeat != now.repeat)
        names.append(kLoopStatus);
    if (before.random != now.random)
        names.append(kShuffle);
    if (before.volume != now.volume)
        names.append(kVolume);
    if (before.canSeek != now.canSeek)
        names.append(kCanSeek);
    return names;
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return playbackStatusText(m_commands.status().playing);
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return metadataOf(m_commands.status());
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_commands.status().canPlay;
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_commands.status().canPause;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_commands.status().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_commands.status().canGoPrevious;
}

double MprisPlayerAdaptor::volume() const
{
    return m_commands.status().volume / 100.0;
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // clamp passes NaN through, and NaN turns into any whole number: a value that is no
    // number leaves the volume where it is.
    if (!std::isfinite(volume))
        return;
    // Clamping comes first, so 1.7 gives 100 and a huge value cannot overflow the int. Rounding
    // matters because 0.29 * 100 lies just below 29 in floating point and truncation would give
    // 28.
    m_commands.setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

QString MprisPlayerAdaptor::loopStatus() const
{
    return m_commands.status().repeat ? kLoopTrack : kLoopNone;
}

void MprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    // Without the check on the value, the comparison below would read "Playlist" as "None" and
    // switch Repeat off.
    if (!m_order || (status != kLoopTrack && status != kLoopNone))
        return;
    m_order->setRepeat(status == kLoopTrack);
}

bool MprisPlayerAdaptor::shuffle() const
{
    return m_commands.status().random;
}

void MprisPlayerAdaptor::setShuffle(bool on)
{
    // The write goes to the play order while shuffle() reads the status, so clients see the new
    // value once the status carries it.
    if (m_order)
        m_order->setRandom(on);
}

// The capitalised slot names are the method names on the bus; renaming one would take it away from
// clients.
void MprisPlayerAdaptor::Play()
{
    m_commands.Play();
}

void MprisPlayerAdaptor::Pause()
{
    m_commands.Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_commands.PlayPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_commands.Stop();
}

void MprisPlayerAdaptor::Next()
{
    m_commands.Next();
}

void MprisPlayerAdaptor::Previous()
{
    m_commands.Previous();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_commands.status().canSeek;
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_commands.positionUs();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // MPRIS gives the offset in microseconds relative to the current position, and a negative one
    // goes back.
    m_commands.seekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // The position is absolute. The track id goes along so that a request meant for an earlier
    // track can be told apart.
    m_commands.seekTo(trackId.path(), position);
}

void MprisPlayerAdaptor::OpenUri(const QString &uri)
{
    // Strict mode rejects a malformed URI instead of repairing it. A bare path such as
    // /music/a.mp3 has no file scheme, so it leaves `path` empty and is refused below.
    const QUrl url(uri, QUrl::StrictMode);
    const QString path = url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
    // A pseudo file system's "files" (/proc/self/mem, /sys/...) are kernel views that
    // reading can block on or harm, the same ones a search never enters.
    if (path.isEmpty() || !QFileInfo(path).isFile()
        || tonvella::isOnPseudoFileSystem(QFile::encodeName(path).constData())) {
        // Only an MprisService parent can send the error reply. The return is needed either way,
        // so that a rejected path never reaches openFile().
        if (auto *service = qobject_cast<MprisService *>(parent()))
            service->refuseCall(QStringLiteral("Not a file that exists: %1").arg(uri));
        return;
    }
    m_commands.openFile(path);
}

} // namespace kiro
