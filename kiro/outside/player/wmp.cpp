#include "outside/player/wmp.h"

#include "outside/player/playerpanel.h"

#include "logic/playback/playervolume.h"
#include "logic/playback/positiontick.h"
#include "logic/text/elidedtext.h"

#include <QEvent>
#include <QFileInfo>

#include <algorithm>

namespace kiro {

namespace {

QString shownName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// Why the file at `path` must not reach the engine; "" for a regular file or a link to
// one. Opening a pipe waits for a writer, and a device may never end.
QString refusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("File not found");
    if (info.isDir())
        return QStringLiteral("The file cannot be read");
    if (!info.isFile())
        return QStringLiteral("Not a regular file");
    return QString();
}

} // namespace

WMP::WMP(std::unique_ptr<PlaybackEngine> engine, PlaybackLimits limits, QObject *parent)
    : MediaPlayer(parent)
    , m_engine(std::move(engine))
    , m_panel(new PlayerPanel)
    , m_watch(limits, [this] { return m_engine->positionMs(); })
{
    connect(&m_watch, &StallWatch::stalled, this, &WMP::onFailed);
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        refreshTimes();
        scheduleTick();
    });
    // Hidden, the display refreshes seldom: shown again, it is brought up to date at once.
    m_panel->installEventFilter(this);

    connect(m_engine.get(), &PlaybackEngine::stateChanged, this, &WMP::onEngineState);
    connect(m_engine.get(), &PlaybackEngine::endOfStream, this, &WMP::onEndOfStream);
    connect(m_engine.get(), &PlaybackEngine::failed, this, &WMP::onFailed);
    connect(m_engine.get(), &PlaybackEngine::durationChanged, this, &WMP::refreshTimes);
    connect(m_engine.get(), &PlaybackEngine::tagsFound, this, &WMP::onTags);
    connect(m_engine.get(), &PlaybackEngine::noSoundOutput, this, &WMP::onNoSoundOutput);
    connect(m_engine.get(), &PlaybackEngine::nextStarted, this, &WMP::onNextStarted);

    connect(m_panel, &PlayerPanel::playClicked, this, &WMP::play);
    connect(m_panel, &PlayerPanel::pauseClicked, this, &WMP::pause);
    connect(m_panel, &PlayerPanel::stopClicked, this, &WMP::stop);
    connect(m_panel, &PlayerPanel::seekRequested, this, [this](qint64 positionMs) {
        if (!m_fileName.isEmpty() && !m_finished) {
            m_engine->seek(positionMs);
            Q_EMIT seeked(positionMs);
        }
    });
    m_volume = &m_panel->volume();
    m_volume->assign(qRound(m_engine->volume() * 100));
    connect(m_volume, &PlayerVolume::heardChanged, this, [this](int percent) {
        m_engine->setVolume(percent / 100.0);
        Q_EMIT volumeChanged(percent);
    });
}

WMP::~WMP()
{
    m_ticker.stop();
    m_watch.rest();
    // The engine goes first, so that no signal of it reaches a half-destroyed player.
    m_engine.reset();
    delete m_panel.data();
}

QWidget *WMP::widget() const
{
    return m_panel.data();
}

void WMP::setFileName(const QString &path)
{
    if (!path.isEmpty() && path == m_startedNext) {
        adoptStartedNext(path);
        return;
    }
    m_startedNext.clear();
    // Unloading a file that was still running leaves no stale "Playing" behind; after an
    // end or a failure the line keeps saying what happened to the last file.
    if (path.isEmpty() && !m_fileName.isEmpty() && !m_finished)
        showStatus(tr("Stopped"));
    m_ticker.stop();
    m_watch.rest();
    takeName(path);
    if (path.isEmpty()) {
        m_engine->unload();
        m_handedOver = false;
        m_state = PlayState::Stopped;
    } else {
        handOver();
        // Silent: the file reports Playing once it runs, and the commands follow then.
        m_state = PlayState::Loading;
    }
    if (m_panel) {
        m_panel->setLoaded(!path.isEmpty());
        m_panel->setTimes(path.isEmpty() ? -1 : 0, -1);
    }
}

void WMP::takeName(const QString &path)
{
    m_fileName = path;
    ++m_nameSerial;
    m_finished = false;
    m_held = false;
    m_durationMs = -1;
    m_noOutput.clear();
    const bool hadTags = m_tags != TagInfo();
    m_tags = TagInfo();
    if (hadTags)
        Q_EMIT tagsChanged();
}

void WMP::setNextFileName(const QString &path)
{
    // Files that would fail at once are left to the ordinary end of the file, which skips
    // them with their reason.
    m_engine->setNext(!m_handedOver || m_fileName.isEmpty() || !refusal(path).isEmpty() ? QString() : path);
}

void WMP::onNextStarted(const QString &path)
{
    m_watch.rest();
    m_ticker.stop();
    if (m_panel)
        m_panel->setTimes(m_durationMs, m_durationMs);
    m_finished = true;
    m_lastStopWasFailure = false;
    showStatus(tr("Finished %1").arg(shownName(m_fileName)));
    m_startedNext = path;
    report(PlayState::Stopped);
    // Nobody took the joined file on: it must not go on sounding unseen.
    if (m_startedNext == path && !m_startedNext.isEmpty()) {
        m_startedNext.clear();
        m_engine->halt();
    }
}

void WMP::adoptStartedNext(const QString &path)
{
    m_startedNext.clear();
    takeName(path);
    m_state = PlayState::Loading;
    if (m_panel) {
        m_panel->setLoaded(true);
        m_panel->setTimes(0, -1);
    }
    // The engine is already playing and tells no new state: the report comes from the
    // event loop, as it would for a file just loaded.
    QMetaObject::invokeMethod(
        this,
        [this, serial = m_nameSerial] {
            if (serial == m_nameSerial && !m_finished)
                onEngineState(EngineState::Playing);
        },
        Qt::QueuedConnection);
}

void WMP::play()
{
    if (m_fileName.isEmpty())
        return;
    const bool again = m_finished;
    m_finished = false;
    m_held = false;
    if (again && !m_handedOver) {
        handOver();
        return;
    }
    // A finished file starts again from its beginning, and must start in time again.
    if (again)
        m_watch.expectStart();
    m_engine->play();
}

void WMP::pause()
{
    if (m_fileName.isEmpty() || m_finished)
        return;
    m_held = false;
    m_watch.rest();
    m_engine->pause();
}

void WMP::stop()
{
    if (m_fileName.isEmpty() || m_finished)
        return;
    m_held = true;
    m_watch.rest();
    m_engine->stop();
    m_ticker.stop();
    if (m_panel)
        m_panel->setTimes(0, rememberDuration());
}

double WMP::duration() const
{
    if (m_fileName.isEmpty())
        return 0.0;
    return m_durationMs > 0 ? m_durationMs / 1000.0 : 0.0;
}

void WMP::setToolTipText(const QString &text)
{
    if (m_panel)
        m_panel->setToolTip(elidedText(text));
}

int WMP::volumePercent() const
{
    return m_volume ? m_volume->heard() : qRound(m_engine->volume() * 100);
}

void WMP::setVolumePercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (m_volume) {
        m_volume->choose(percent);
        return;
    }
    if (percent == volumePercent())
        return;
    m_engine->setVolume(percent / 100.0);
    Q_EMIT volumeChanged(percent);
}

qint64 WMP::positionMs() const
{
    return m_fileName.isEmpty() ? 0 : std::max<qint64>(0, m_engine->positionMs());
}

bool WMP::canSeek() const
{
    const bool running = m_state == PlayState::Playing || m_state == PlayState::Paused;
    return !m_fileName.isEmpty() && m_handedOver && !m_finished && running && m_durationMs > 0;
}

void WMP::seekTo(qint64 positionMs)
{
    if (!canSeek())
        return;
    positionMs = std::clamp<qint64>(positionMs, 0, m_durationMs);
    m_engine->seek(positionMs);
    if (m_panel)
        m_panel->setTimes(positionMs, m_durationMs);
    Q_EMIT seeked(positionMs);
}

void WMP::showStatus(const QString &text)
{
    m_status = text;
    if (m_panel)
        m_panel->setStatus(text);
}

QString WMP::statusText() const
{
    return m_status;
}

double WMP::position() const
{
    const qint64 ms = m_fileName.isEmpty() ? -1 : m_engine->positionMs();
    return ms > 0 ? ms / 1000.0 : 0.0;
}

void WMP::onEngineState(EngineState state)
{
    if (state == EngineState::Playing) {
        rememberDuration();
        m_watch.watchPlaying();
        scheduleTick();
        showPlaying();
        report(PlayState::Playing);
    } else if (state == EngineState::Paused) {
        m_watch.rest();
        m_ticker.stop();
        refreshTimes();
        showStatus((m_held ? tr("Stopped %1") : tr("Paused %1")).arg(shownName(m_fileName)));
        report(PlayState::Paused);
    }
}

void WMP::onEndOfStream()
{
    m_watch.rest();
    m_ticker.stop();
    refreshTimes();
    if (m_panel)
        m_panel->setTimes(m_durationMs, m_durationMs);
    m_engine->halt();
    m_finished = true;
    m_lastStopWasFailure = false;
    showStatus(tr("Finished %1").arg(shownName(m_fileName)));
    report(PlayState::Stopped);
}

void WMP::onFailed(const QString &reason)
{
    m_watch.rest();
    m_ticker.stop();
    m_engine->halt();
    m_finished = true;
    m_lastStopWasFailure = true;
    m_durationMs = -1;
    showStatus(tr("Cannot play %1: %2").arg(shownName(m_fileName), reason));
    if (m_panel) {
        m_panel->setTimes(-1, -1);
        m_panel->addSkipped(shownName(m_fileName), reason);
    }
    report(PlayState::Stopped);
}

void WMP::onTags(const TagInfo &tags)
{
    TagInfo merged = m_tags;
    for (auto field : {&TagInfo::title, &TagInfo::artist, &TagInfo::album}) {
        if (!(tags.*field).isEmpty())
            merged.*field = tags.*field;
    }
    if (merged == m_tags)
        return;
    m_tags = merged;
    Q_EMIT tagsChanged();
}

void WMP::onNoSoundOutput(const QString &reason)
{
    m_noOutput = reason;
    // The output is chosen while the file opens, mostly before it plays; should it come
    // later, the line is corrected at once.
    if (m_state == PlayState::Playing)
        showPlaying();
}

void WMP::showPlaying()
{
    if (m_noOutput.isEmpty())
        showStatus(tr("Playing %1").arg(shownName(m_fileName)));
    else
        showStatus(tr("No sound output: %1").arg(m_noOutput));
}

void WMP::handOver()
{
    const QString refused = refusal(m_fileName);
    m_handedOver = refused.isEmpty();
    if (m_handedOver) {
        m_engine->load(m_fileName);
        m_watch.expectStart();
    } else {
        m_engine->unload();
        failSoon(refused);
    }
}

void WMP::failSoon(const QString &reason)
{
    // From the event loop, as a failure of the engine would come: setting a name never
    // reports by itself.
    QMetaObject::invokeMethod(
        this,
        [this, serial = m_nameSerial, reason] {
            if (serial == m_nameSerial && !m_finished)
                onFailed(reason);
        },
        Qt::QueuedConnection);
}

void WMP::report(PlayState state)
{
    const PlayState previous = m_state;
    // Stopped is reported every time (each one ends a file); the others only on change.
    if (previous == state && state != PlayState::Stopped)
        return;
    m_state = state;
    // Last statement: a receiver may set the next file from inside the signal.
    Q_EMIT playStateChanged(int(previous), int(state));
}

void WMP::refreshTimes()
{
    if (m_fileName.isEmpty() || m_finished)
        return;
    const qint64 durationMs = rememberDuration();
    if (m_panel)
        m_panel->setTimes(m_engine->positionMs(), durationMs);
}

void WMP::scheduleTick()
{
    if (m_fileName.isEmpty() || m_finished)
        return;
    const bool shown = m_panel && m_panel->isVisible();
    m_ticker.start(int(nextPositionTickMs(m_engine->positionMs(), shown)));
}

bool WMP::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: the panel's own teardown passes through here too, when it is
    // no longer a panel and must not be looked at as one.
    if (event->type() == QEvent::Show && m_ticker.isActive() && watched == m_panel.data()) {
        refreshTimes();
        scheduleTick();
    }
    return MediaPlayer::eventFilter(watched, event);
}

qint64 WMP::rememberDuration()
{
    if (!m_finished) {
        const qint64 ms = m_engine->durationMs();
        if (ms > 0 && ms != m_durationMs) {
            m_durationMs = ms;
            Q_EMIT durationChanged();
        }
    }
    return m_durationMs;
}

} // namespace kiro
