#include "windows/mainwindow/nowplaying.h"

#include "interfaces/mediaplayer.h"
#include "interfaces/settingsstore.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/settings/storedsettings.h"
#include "windows/mainwindow/artlabel.h"

#include <QAction>
#include <QMenu>

namespace kiro {

NowPlaying::NowPlaying(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_player(parts.player)
    , m_commands(parts.commands)
    , m_settings(parts.settings)
    , m_art(parts.finder)
    , m_notices(parts.notifier, parts.commands, m_art)
{
    if (parts.finder)
        m_label = new ArtLabel;
    addOption(parts.options);
    // Every file handed to the player, and the unloading at a stop, is when the art
    // changes hands; the sequencing's own signal comes after the player has the name.
    connect(&parts.playback, &Playback::playingEntryChanged, this, [this] { m_art.follow(m_player.fileName()); });
    connect(&m_art, &PlayingArt::artChanged, this, &NowPlaying::artChanged);
}

NowPlaying::~NowPlaying()
{
    // Not placed by the window: nobody else owns it.
    if (m_label && !m_label->parent())
        delete m_label;
}

void NowPlaying::addOption(QMenu &options)
{
    options.addSeparator();
    mnuNotify = options.addAction(QStringLiteral("Notify on new track"));
    mnuNotify->setObjectName(QStringLiteral("mnuNotify"));
    mnuNotify->setCheckable(true);
    const bool on = stored::flag(m_settings.GetSetting(stored::kSection, stored::kNotifyOnNewTrack), false);
    mnuNotify->setChecked(on);
    m_notices.setEnabled(on);
    connect(mnuNotify, &QAction::toggled, this, [this](bool checked) {
        m_notices.setEnabled(checked);
        m_settings.SaveSetting(stored::kSection, stored::kNotifyOnNewTrack, stored::flagText(checked));
    });
}

void NowPlaying::artChanged()
{
    if (m_label)
        m_label->showArt(m_art.artFile());
    m_commands.showArt(m_art.path(), m_art.artFile());
}

} // namespace kiro
