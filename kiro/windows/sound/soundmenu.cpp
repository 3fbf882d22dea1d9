/*
 * Adds the sound items to a menu and keeps the sound chain, the settings store and the check marks
 * in step. The constructor loads the stored settings into the chain, builds the items and then
 * marks them from the chain. Each ReplayGain click reads the chain's settings, changes one field
 * and passes the result to changeReplayGain, which applies it, saves it and marks the items again.
 * The chain thus holds the current state, and the menu has no copy beyond its check marks.
 */
#include "windows/sound/soundmenu.h"

#include "interfaces/settingsstore.h"
#include "logic/sound/soundsettings.h"
#include "windows/sound/frmequalizer.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

namespace kiro {

namespace {

// The steps count down from the whole part of kPreampMaxDb, so 0 dB is among them only while that
// is a multiple of 3: a top of 10 would give 10, 7, 4, 1, -2, -5, -8.
constexpr int kPreampStepDb = 3;

QAction *addItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QString preampCaption(int db)
{
    // A negative number brings its own sign and zero takes none: "+3 dB", "0 dB", "-3 dB".
    return db > 0 ? QStringLiteral("+%1 dB").arg(db) : QStringLiteral("%1 dB").arg(db);
}

} // namespace

SoundMenu::SoundMenu(QMenu &options, SettingsStore &store, SoundShaping &sound, QWidget &owner)
    : QObject(&owner)
    , m_store(store)
    , m_sound(sound)
    , m_owner(owner)
{
    m_sound.setReplayGain(soundsettings::loadReplayGain(m_store));
    m_sound.setEqualizer(soundsettings::loadEqualizer(m_store));
    options.addSeparator();
    buildReplayGain(options);
    QAction *equalizer = addItem(&options, QStringLiteral("mnuEqualizer"), QStringLiteral("Equalizer..."));
    equalizer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(equalizer, &QAction::triggered, this, &SoundMenu::openEqualizer);
    // Must follow buildReplayGain, whose actions it marks, and setReplayGain, whose settings it
    // reads back from the chain.
    showReplayGain();
}

void SoundMenu::buildReplayGain(QMenu &options)
{
    QMenu *menu = options.addMenu(QStringLiteral("ReplayGain"));
    menu->setObjectName(QStringLiteral("mnuReplayGainMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuReplayGain"));
    m_off = addItem(menu, QStringLiteral("mnuReplayGainOff"), QStringLiteral("Off"));
    m_track = addItem(menu, QStringLiteral("mnuReplayGainTrack"), QStringLiteral("Track"));
    m_album = addItem(menu, QStringLiteral("mnuReplayGainAlbum"), QStringLiteral("Album"));
    auto *modes = new QActionGroup(this);
    const std::pair<QAction *, ReplayGainSettings::Mode> items[] = {
        {m_off, ReplayGainSettings::Mode::Off},
        {m_track, ReplayGainSettings::Mode::Track},
        {m_album, ReplayGainSettings::Mode::Album}};
    for (const auto &[action, mode] : items) {
        action->setCheckable(true);
        modes->addAction(action);
        // The init capture copies the mode, because C++17 does not let a lambda capture a
        // structured binding by name.
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            ReplayGainSettings settings = m_sound.replayGain();
            settings.mode = mode;
            changeReplayGain(settings);
        });
    }
    menu->addSeparator();

    QMenu *preamp = menu->addMenu(QStringLiteral("Pre-amplification"));
    preamp->setObjectName(QStringLiteral("mnuPreampMenu"));
    preamp->menuAction()->setObjectName(QStringLiteral("mnuPreamp"));
    m_preamps = new QActionGroup(this);
    const int top = int(soundsettings::kPreampMaxDb);
    for (int db = top; db >= -top; db -= kPreampStepDb) {
        QAction *step = addItem(preamp, QStringLiteral("mnuPreamp%1").arg(db), preampCaption(db));
        step->setCheckable(true);
        step->setData(db);
        m_preamps->addAction(step);
        connect(step, &QAction::triggered, this, [this, db] {
            ReplayGainSettings settings = m_sound.replayGain();
            settings.preampDb = db;
            changeReplayGain(settings);
        });
    }

    m_preventClipping = addItem(menu, QStringLiteral("mnuPreventClipping"), QStringLiteral("Prevent clipping"));
    m_preventClipping->setCheckable(true);
    // The signal carries the state after the click, so `on` is the new setting.
    connect(m_preventClipping, &QAction::triggered, this, [this](bool on) {
        ReplayGainSettings settings = m_sound.replayGain();
        settings.preventClipping = on;
        changeReplayGain(settings);
    });
}

// setChecked emits toggled but not triggered, so marking the items here does not lead back into
// changeReplayGain.
void SoundMenu::showReplayGain()
{
    const ReplayGainSettings settings = m_sound.replayGain();
    switch (settings.mode) {
    case ReplayGainSettings::Mode::Off: m_off->setChecked(true); break;
    case ReplayGainSettings::Mode::Album: m_album->setChecked(true); break;
    case ReplayGainSettings::Mode::Track: m_track->setChecked(true); break;
    }
    // A stored value between the steps checks none of them.
    m_preamps->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *step : m_preamps->actions())
        step->setChecked(step->data().toDouble() == settings.preampDb);
    // Under ExclusiveOptional a click on the checked step would clear its mark; Exclusive keeps it
    // checked.
    m_preamps->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    m_preventClipping->setChecked(settings.preventClipping);
}

void SoundMenu::changeReplayGain(const ReplayGainSettings &settings)
{
    m_sound.setReplayGain(settings);
    soundsettings::saveReplayGain(m_store, settings);
    showReplayGain();
}

void SoundMenu::openEqualizer()
{
    frmEqualizer::Open(m_equalizer, {m_store, m_sound}, &m_owner);
}

frmEqualizer *SoundMenu::equalizerWindow() const
{
    // The QPointer turns null by itself when the window is destroyed, so no stale pointer is
    // returned.
    return m_equalizer;
}

} // namespace kiro
