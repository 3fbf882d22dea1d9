#pragma once

#include "interfaces/mediaplayer.h"
#include "logic/playback/nextentry.h"
#include "logic/playlist/listchange.h"

#include <QObject>
#include <QString>
#include <functional>
#include <random>

namespace kiro {

class PlayList;
class PlayOrder;

// What the sequencing writes into the windows. frmMain implements it (menus, toolbar,
// compact window); tests record the calls.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;
    // StartPlaying: Play commands disabled, Stop enabled; compact window: Start Player
    // disabled, Stop Player, Play, Pause and Stop enabled.
    virtual void showPlaying() = 0;
    // StopPlaying: the opposite, and the compact window's label emptied.
    virtual void showStopped() = 0;
    // Brings commands, title bar, icon and compact label into line (CheckMenus).
    virtual void CheckMenus() = 0;
};

// Playback sequencing: what plays, and what comes next at the end of a file.
// Lives on the GUI thread; connect MediaPlayer::playStateChanged to onPlayStateChanged.
//
// So that files follow each other without a gap, the choice the end of the file will make
// is made ahead, whenever a file starts and again after every change of the list, the
// selection or the order (from the event loop, once per burst of changes), and its file is
// named to the player (MediaPlayer::setNextFileName). A change takes the name back at
// once. When the player reports that the named file took over (startedNext()), the end of
// the file carries out that choice, exactly as it would have chosen then; otherwise it
// chooses as always.
class Playback : public QObject {
    Q_OBJECT
public:
    // The four references must outlive this object. Repeat and Random are read from
    // `order` at the moment each choice is made.
    Playback(PlayList &list, MediaPlayer &player, PlaybackView &view, const PlayOrder &order,
             QObject *parent = nullptr);

    const PlayOrder &order() const { return m_order; }

    // Plays the selected entry; with Random pressed and noRnd false a random entry is
    // picked (marked or not), selected and marked first. Shows the playing state, hands
    // the path to the player and sets its tooltip to "Playing: " and the path.
    // Does nothing on an empty list.
    void StartPlaying(bool noRnd);
    // Shows the stopped state, unloads the player, empties its tooltip, clears every
    // random mark, switches the player's stop option on and resets the failure count.
    void StopPlaying();
    // True when at least one entry has no random mark (false for an empty list).
    bool CanRnd() const;

    // Moves on as the end of the loaded file does under the current Repeat and Random
    // state, without counting a failure: Repeat starts the selected entry again (a random
    // pick with Random pressed too); otherwise the next entry in list order plays, or
    // nothing when the selected entry is the last; with Random alone an unmarked entry is
    // picked, marked and played, or StopPlaying runs when every entry is marked. Then
    // CheckMenus, except after Repeat. Only CheckMenus runs on an empty list.
    void advance();

    // The state of the loaded file as the sequencing last saw it: Loading from the moment
    // a file is handed to the player (which starts it at once) until the player reports
    // a state, then each state it reports; Stopped after StopPlaying, and while a
    // finished file stays loaded.
    PlayState playState() const { return m_playState; }

    // Double click on the list: plays the selected entry (no random pick, no mark), then
    // CheckMenus. Does nothing on an empty list.
    void onDoubleClick();

    // The Previous command: selects and plays the entry previousEntry() names (no random
    // pick, no mark), then CheckMenus; false, with nothing done, when it names none.
    bool previous();
    // Whether previous() would play an entry.
    bool canGoBack() const;

    // Replaces the random source (tests); it must return values in [0, 1). An empty
    // function restores the clock-seeded generator.
    void setRandomSource(std::function<double()> next);

    // Files that failed to play one after another since the last file that played to
    // its end, or since the last StopPlaying.
    int failuresInARow() const { return m_failuresInARow; }

    // The text shown in the player's status line when playback stops because `failures`
    // files in a row could not be played from a list of `entries` entries.
    static QString failureStopMessage(int failures, int entries);

    // Whether a change of the list of `kinds` moves entries to other positions, so that
    // the random round's record of positions and the choice made ahead are of no use:
    // paths, order and a new list do; names and marks do not.
    static bool movesPositions(ListChange::Kinds kinds);

Q_SIGNALS:
    // playState() or the loaded file may have changed. It can arrive in the middle of an
    // operation (a stop report is followed by the next file): read the state once control
    // is back in the event loop.
    void stateChanged();
    // The entry whose path was just handed to the player, by its present position; -1
    // when StopPlaying unloaded the player. The entry keeps playing while the list
    // moves it; follow it with a persistent index.
    void playingEntryChanged(int entry);

public Q_SLOTS:
    // The player's play-state notification: Repeat, next entry, random pick or stop at
    // the end of a file; CheckMenus for any other state. Never throws.
    void onPlayStateChanged(int previous, int current);

private:
    // The end of the loaded file's choice, made ahead. `act` is Restart, PlayNext or
    // PlayPicked; `start` is the entry that plays and whether it gets a mark.
    struct PreparedNext {
        OrderStep::Act act = OrderStep::Act::Nothing;
        StartChoice start;
        QString path;
    };

    void reseed();
    double draw();
    RoundView round() const;
    void playSelected();
    void startChoice(const StartChoice &choice);
    // Carries out `step` of the end of a file; `start` is the Play command's choice when
    // the step was prepared ahead (unset: chosen now).
    void carryOut(const OrderStep &step, const StartChoice *start);
    // Takes the named next file back and makes the choice again from the event loop.
    void invalidateNext();
    void prepareNext();

    PlayList &m_list;
    MediaPlayer &m_player;
    PlaybackView &m_view;
    const PlayOrder &m_order;
    // The entries the random order played in this round, oldest first; a change of the
    // list's rows makes the positions meaningless, and the history is dropped.
    QList<int> m_roundPlayed;
    std::mt19937_64 m_engine;
    std::function<double()> m_random;
    int m_failuresInARow = 0;
    PlayState m_playState = PlayState::Stopped;
    PreparedNext m_prepared;
    bool m_prepareQueued = false;
    // A change came since the choice was last made ahead.
    bool m_prepareWanted = false;
};

} // namespace kiro
