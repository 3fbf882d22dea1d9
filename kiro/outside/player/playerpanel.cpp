/*
 * Lays out the transport, seek and volume widgets and carries values between them and the panel's
 * callers. User actions leave as the panel's signals, while outside state enters through setters.
 * Position updates block the seek bar's signals, so showing a new position never asks for a seek.
 * Volume takes a round trip: slider and mute button write to the shared volume state, whose change
 * signals set the widgets again and go out as the panel's own. The seek bar's values are plain
 * milliseconds.
 */
#include "outside/player/playerpanel.h"

#include "outside/player/seekslider.h"
#include "outside/player/softbttn.h"
#include "outside/desktop/themeicon.h"

#include "logic/playback/playervolume.h"
#include "logic/text/elidedtext.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kiro {

namespace {

SoftBttn *makeButton(const QString &name, const QString &picture, const QString &tip, QWidget *parent)
{
    auto *button = new SoftBttn(picture, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    return button;
}

QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

PlayerPanel::PlayerPanel(QWidget *parent)
    : QWidget(parent)
    , m_play(makeButton(QStringLiteral("play"), QStringLiteral(":/icons/play.svg"), tr("Play"), this))
    , m_pause(makeButton(QStringLiteral("pause"), QStringLiteral(":/icons/pause.svg"), tr("Pause"), this))
    , m_stop(makeButton(QStringLiteral("stop"), QStringLiteral(":/icons/stop.svg"), tr("Stop"), this))
    , m_previous(makeButton(QStringLiteral("previous"), QStringLiteral(":/icons/previous.svg"),
                            tr("Previous (Ctrl+B)"), this))
    , m_next(makeButton(QStringLiteral("next"), QStringLiteral(":/icons/next.svg"), tr("Next (Ctrl+N)"), this))
    , m_seek(new SeekSlider(this))
    , m_volumeState(new PlayerVolume(100, this))
    , m_volume(new QSlider(Qt::Horizontal, this))
    , m_mute(new QToolButton(this))
    , m_elapsed(makeLabel(QStringLiteral("elapsed"), this))
    , m_total(makeLabel(QStringLiteral("total"), this))
    , m_status(makeLabel(QStringLiteral("status"), this))
    , m_skipped(makeLabel(QStringLiteral("skipped"), this))
{
    // Ranges and start values are set before the connections are made, so setting them up reports
    // no seek and no volume choice.
    setUpControls();
    layOut();
    connectButtons();
    connectSeek();
    connectVolume();
    setLoaded(false);
    setTimes(-1, -1);
}

void PlayerPanel::setUpControls()
{
    m_previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_seek->setObjectName(QStringLiteral("seek"));
    m_seek->setRange(0, 0);
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setRange(0, 100);
    // The same 100 that the constructor hands to m_volumeState. Nothing links the two yet, so if
    // only one number changed, slider and state would start out different.
    m_volume->setValue(100);
    m_volume->setToolTip(tr("Volume"));
    m_volume->setMaximumWidth(100);
    m_mute->setObjectName(QStringLiteral("mute"));
    m_mute->setCheckable(true);
    m_mute->setAutoRaise(true);
    m_mute->setToolTip(tr("Mute"));
    showMuted();
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long reason must not widen the main window.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PlayerPanel::layOut()
{
    auto *controls = new QHBoxLayout;
    controls->setSpacing(4);
    controls->addWidget(m_play);
    controls->addWidget(m_pause);
    controls->addWidget(m_stop);
    controls->addWidget(m_previous);
    controls->addWidget(m_next);
    controls->addSpacing(6);
    controls->addWidget(m_elapsed);
    controls->addWidget(m_seek, 1);
    controls->addWidget(m_total);
    controls->addSpacing(6);
    controls->addWidget(m_mute);
    controls->addWidget(m_volume);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);
    column->addLayout(controls);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_skipped);
    column->addLayout(statusRow);
    m_skipped->hide();
}

void PlayerPanel::connectButtons()
{
    connect(m_play, &QAbstractButton::clicked, this, &PlayerPanel::playClicked);
    connect(m_pause, &QAbstractButton::clicked, this, &PlayerPanel::pauseClicked);
    connect(m_stop, &QAbstractButton::clicked, this, &PlayerPanel::stopClicked);
    connect(m_previous, &QAbstractButton::clicked, this, &PlayerPanel::previousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &PlayerPanel::nextClicked);
}

// A drag from 10000 to 60000 updates the elapsed label at each step, up to "1:00", and emits
// seekRequested(60000) once, on release. The valueChanged signals on the way are held back because
// the slider is down.
void PlayerPanel::connectSeek()
{
    // While the handle is dragged the elapsed time tells where the release will land.
    connect(m_seek, &QSlider::sliderMoved, this,
            [this](int value) { m_elapsed->setText(formatTime(value)); });
    connect(m_seek, &QSlider::sliderReleased, this,
            [this] { Q_EMIT seekRequested(m_seek->value()); });
    // Clicks on the groove and keys move the value without a drag; a drag seeks once,
    // on release. The player's own updates are made with signals blocked.
    connect(m_seek, &QSlider::valueChanged, this, [this](int value) {
        if (!m_seek->isSliderDown())
            Q_EMIT seekRequested(value);
    });
}

void PlayerPanel::connectVolume()
{
    connect(m_volume, &QSlider::valueChanged, m_volumeState, &PlayerVolume::setLevel);
    // Linked to toggled, not clicked, so a setChecked() from code reaches the state too; this is
    // why the handler below blocks the button first.
    connect(m_mute, &QToolButton::toggled, m_volumeState, &PlayerVolume::setMuted);
    // The state's own changes come back blocked, so that showing one is no new choice.
    connect(m_volumeState, &PlayerVolume::levelChanged, this, [this](int level) {
        const QSignalBlocker blocker(m_volume);
        m_volume->setValue(level);
    });
    connect(m_volumeState, &PlayerVolume::mutedChanged, this, [this](bool muted) {
        const QSignalBlocker blocker(m_mute);
        m_mute->setChecked(muted);
        // Comes after setChecked(), because showMuted() picks the icon from the button's checked
        // state.
        showMuted();
    });
    connect(m_volumeState, &PlayerVolume::levelChosen, this, &PlayerPanel::volumeLevelChosen);
    connect(m_volumeState, &PlayerVolume::heardChanged, this, &PlayerPanel::volumeChanged);
}

// Volume and mute stay usable with nothing loaded. A disabled button's shortcut is disabled as
// well, so Ctrl+B and Ctrl+N do nothing until a file is loaded.
void PlayerPanel::setLoaded(bool loaded)
{
    m_play->setEnabled(loaded);
    m_pause->setEnabled(loaded);
    m_stop->setEnabled(loaded);
    m_previous->setEnabled(loaded);
    m_next->setEnabled(loaded);
    m_seek->setEnabled(loaded);
}

void PlayerPanel::setTimes(qint64 positionMs, qint64 durationMs)
{
    // Set before the early return, so that a length learned during a drag still shows.
    m_total->setText(formatTime(durationMs));
    if (m_seek->isSliderDown())
        return;
    m_elapsed->setText(formatTime(positionMs));
    // Milliseconds fit an int for files of up to 24 days.
    const QSignalBlocker blocker(m_seek);
    // The blocker must already be in place here: shrinking the range moves the value. With the
    // handle at 250000, a new length of 180000 pulls it to 180000, which would otherwise go out as
    // a seek. An unknown length (-1) gives the range 0 to 0.
    m_seek->setRange(0, int(std::clamp<qint64>(durationMs, 0, std::numeric_limits<int>::max())));
    // Needs the new range, since its maximum is the upper bound. While the length is unknown the
    // handle stays at 0, though the elapsed label still shows the position.
    m_seek->setValue(int(std::clamp<qint64>(positionMs, 0, m_seek->maximum())));
}

void PlayerPanel::setStatus(const QString &text)
{
    m_status->setText(elidedText(text));
    m_status->setToolTip(elidedText(text));
}

void PlayerPanel::addSkipped(const QString &name, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside a file name is kept as text and not
    // replaced by the reason.
    m_skippedLines.append(tr("%1: %2").arg(name, reason));
    const int count = skippedCount();
    m_skipped->setText(count == 1 ? tr("1 file skipped") : tr("%1 files skipped").arg(count));
    m_skipped->setToolTip(m_skippedLines.join(QLatin1Char('\n')));
    m_skipped->show();
}

void PlayerPanel::clearSkipped()
{
    m_skippedLines.clear();
    m_skipped->clear();
    m_skipped->setToolTip(QString());
    m_skipped->hide();
}

// Gives the text as shown, so a long status comes back elided.
QString PlayerPanel::status() const
{
    return m_status->text();
}

void PlayerPanel::showMuted()
{
    // The desktop theme's speaker, else a drawing of our own, as the toolbar's icons are:
    // asking the style for its picture took about 3 ms of every start.
    static const QIcon sounding = themeIcon("audio-volume-high", "volume");
    static const QIcon muted = themeIcon("audio-volume-muted", "muted");
    m_mute->setIcon(m_mute->isChecked() ? muted : sounding);
}

bool PlayerPanel::isMuted() const
{
    return m_volumeState->muted();
}

void PlayerPanel::setMuted(bool muted)
{
    // The button is not touched here; it follows through mutedChanged.
    m_volumeState->setMuted(muted);
}

int PlayerPanel::volumeLevel() const
{
    return m_volumeState->level();
}

void PlayerPanel::setVolumePercent(int percent)
{
    m_volumeState->assign(percent);
}

void PlayerPanel::chooseVolume(int percent)
{
    m_volumeState->choose(percent);
}

int PlayerPanel::volumePercent() const
{
    return m_volumeState->heard();
}

QString PlayerPanel::formatTime(qint64 ms)
{
    // Tested before the division, which rounds toward zero: -500 would otherwise show as "0:00".
    if (ms < 0)
        return QStringLiteral("-:--");
    const qint64 seconds = ms / 1000;
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // Part seconds are dropped. 3725000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds,
    // shown as "1:02:05".
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(two(seconds / 60 % 60), two(seconds % 60));
    // Minutes are not padded here: 61999 ms gives "1:01".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

} // namespace kiro
