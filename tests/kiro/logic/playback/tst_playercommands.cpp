/*
 * Checks PlayerCommands: the play, pause, stop, next, previous and seek commands, and the status
 * and changed signal that go with them. Rig joins the real list and sequencing to a scripted
 * player, so a command runs its full course and its effect is read from the player's log, the
 * view's counters and the list's marks. Next, for instance, has to leave the same state as the end
 * of a file. The later tests look at status(), which draws on the player, the list and a table of
 * known tags, and at the track ids that seeking relies on.
 */
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace kiro;
using kiro::test::cycle;
using kiro::test::FakeMediaPlayer;
using kiro::test::RecordingPlaybackView;

namespace {

QString pathAt(int i)
{
    return QStringLiteral("/music/%1.mp3").arg(QChar(u'a' + i));
}

QStringList pathsOf(int n)
{
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths.append(pathAt(i));
    return paths;
}

// Takes the marks in row order, so the state of a whole list can be compared at once.
QList<bool> marksOf(const PlayList &list)
{
    QList<bool> marks;
    for (int i = 0; i < list.count(); ++i)
        marks.append(list.RandomDone(i));
    return marks;
}

} // namespace

// The list, the scripted player and the window's side, wired as the main window wires them.
struct Rig {
    explicit Rig(int n)
    {
        list.appendPaths(pathsOf(n));
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    }
    // Starts the list at `selected` and lets the player report it playing.
    void playFrom(int selected)
    {
        // The selection comes first because playback starts from it. Callers switch Random on only
        // afterwards, so the loaded file is the one at the given row.
        list.select(selected);
        playback.StartPlaying(true);
        // Moves the state on from Loading; the status asks the player for the length only after
        // this.
        player.report(PlayState::Playing);
    }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    // Declared last because it is built from the list, the sequencing and the player above it.
    PlayerCommands commands{list, playback, player};
};

using Mark = QList<int>;

// Lets whole tag sets be columns of a data table.
Q_DECLARE_METATYPE(kiro::TagInfo)

class TestPlayerCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playStartsTheListOrResumes_data();
    void playStartsTheListOrResumes();
    void pauseAndPlayPauseActOnTheLoadedFile();
    void playPauseStartsTheListWhenNothingIsLoaded();
    void stopIsTheStopCommand();
    void stopWithNothingLoadedDoesNothing();
    void nextIsTheEndOfFileStep_data();
    void nextIsTheEndOfFileStep();
    void nextWithNothingLoadedDoesNothing();
    void previousPlaysTheEntryBeforeTheSelected_data();
    void previousPlaysTheEntryBeforeTheSelected();
    void status_data();
    void status();
    void lengthIsAskedOnceTheFileSettles();
    void changedFollowsTheListTheSequencingAndTheCommands();
    void titleArtistAlbumFromThePlayerThenTheKnownTags_data();
    void titleArtistAlbumFromThePlayerThenTheKnownTags();
    void tagsToldOrKnownLaterChangeTheStatus();
    void trackIdsBelongToEntriesNotPaths();
};

// PlayCalls counts calls of the player's own play. Resuming a paused file makes one and loads
// nothing; starting the list loads a file and makes none.
void TestPlayerCommands::playStartsTheListOrResumes_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<int>("playCalls");
    QTest::addColumn<Mark>("marked");

    QTest::newRow("nothing loaded: the selected entry") << false << false << QStringList{pathAt(1)} << 0 << Mark{};
    QTest::newRow("nothing loaded, Random: a picked entry, marked")
        << true << false << QStringList{pathAt(3)} << 0 << Mark{3};
    QTest::newRow("paused: resumed, nothing loaded anew") << false << true << QStringList{pathAt(1)} << 1 << Mark{};
}

void TestPlayerCommands::playStartsTheListOrResumes()
{
    QFETCH(bool, random);
    QFETCH(bool, paused);
    QFETCH(QStringList, loaded);
    QFETCH(int, playCalls);
    QFETCH(Mark, marked);

    Rig rig(4);
    rig.list.select(1);
    rig.view.order.setRandom(random);
    // Used only in the Random row: 0.8 * 4 = 3.2 picks entry 3 instead of the selected 1, and the
    // pick gets marked.
    rig.playback.setRandomSource(cycle({0.8}));
    if (paused) {
        rig.playback.StartPlaying(true);
        rig.player.report(PlayState::Playing);
        rig.commands.Pause();
        QCOMPARE(rig.commands.status().playing, PlayerStatus::Playing::Paused);
    }

    rig.commands.Play();
    QCOMPARE(rig.player.loaded(), loaded);
    QCOMPARE(rig.player.playCalls(), playCalls);
    // One start in each row. In the paused row it is the one before the pause, and resuming adds
    // none.
    QCOMPARE(rig.view.playing, 1);
    // After a fresh start the player has not reported Playing yet, but the status already says so:
    // a file being loaded counts as playing.
    QCOMPARE(rig.commands.status().playing, PlayerStatus::Playing::Playing);
    for (int i = 0; i < rig.list.count(); ++i)
        QCOMPARE(rig.list.RandomDone(i), marked.contains(i));
}

void TestPlayerCommands::pauseAndPlayPauseActOnTheLoadedFile()
{
    Rig rig(2);
    rig.playFrom(0);

    // PlayPause goes by the present state: it pauses a playing file and resumes a paused one. The
    // call counts are followed through the whole cycle, and up to Next the log must keep its
    // single load.
    rig.commands.PlayPause();
    QCOMPARE(rig.player.pauseCalls(), 1);
    QCOMPARE(rig.commands.status().playing, PlayerStatus::Playing::Paused);

    rig.commands.PlayPause();
    QCOMPARE(rig.player.playCalls(), 1);
    QCOMPARE(rig.commands.status().playing, PlayerStatus::Playing::Playing);

    rig.commands.Pause();
    QCOMPARE(rig.player.pauseCalls(), 2);
    QCOMPARE(rig.player.loaded(), QStringList{pathAt(0)});

    // A file just handed over counts as playing: PlayPause pauses it.
    rig.commands.Next();
    QCOMPARE(rig.playback.playState(), PlayState::Loading);
    rig.commands.PlayPause();
    QCOMPARE(rig.player.pauseCalls(), 3);

    rig.playback.StopPlaying();
    // With nothing loaded Pause has no file to act on, so the count stays at 3.
    rig.commands.Pause();
    QCOMPARE(rig.player.pauseCalls(), 3);
}

void TestPlayerCommands::playPauseStartsTheListWhenNothingIsLoaded()
{
    Rig rig(3);
    // The selected entry is the starting point, so c is loaded and not a.
    rig.list.select(2);
    rig.commands.PlayPause();
    QCOMPARE(rig.player.loaded(), QStringList{pathAt(2)});
    QCOMPARE(rig.player.pauseCalls(), 0);

    Rig empty(0);
    // An empty list has nothing to start; both commands must leave the player and the view alone.
    empty.commands.PlayPause();
    empty.commands.Play();
    QVERIFY(empty.player.loaded().isEmpty());
    QCOMPARE(empty.view.playing, 0);
}

void TestPlayerCommands::stopIsTheStopCommand()
{
    Rig rig(3);
    rig.view.order.setRandom(true);
    // 0.1 * 3 = 0.3 picks a at the start; over b and c, 0.4 * 2 = 0.8 then picks b. That leaves
    // two marks for Stop to clear.
    rig.playback.setRandomSource(cycle({0.1, 0.4}));
    rig.commands.Play();
    rig.player.finish();
    QCOMPARE(marksOf(rig.list), QList<bool>({true, true, false}));

    // Stop does more than silence the player: it unloads the file, clears the marks and tells the
    // view.
    rig.commands.Stop();
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(marksOf(rig.list), QList<bool>({false, false, false}));
    QCOMPARE(rig.view.stopped, 1);
    QVERIFY(rig.player.stopOption());
    QCOMPARE(rig.commands.status().playing, PlayerStatus::Playing::Stopped);
}

void TestPlayerCommands::stopWithNothingLoadedDoesNothing()
{
    Rig rig(2);
    rig.commands.Stop();
    // With no file to stop, neither the view is told nor the player's stop option touched.
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.player.stopOptionCalls(), 0);
}

// Each row runs twice from the same start: once with Next, once with the file really
// ending. Both must leave the same list, selection, marks and loaded files.
void TestPlayerCommands::nextIsTheEndOfFileStep_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("selected");
    QTest::addColumn<Mark>("markedBefore");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("expectedSelected");
    // Loads includes the first file: 1 means the step loaded nothing, and in the row that stops
    // the second load is the empty name.
    QTest::addColumn<int>("loads");

    // The random source yields 0.1, 0.3, 0.5, 0.7, ... over four entries: positions 0, 1, 2, 2.
    QTest::newRow("in order: the next entry") << false << false << 1 << Mark{} << pathAt(2) << 2 << 2;
    QTest::newRow("in order, last entry: nothing, the file stays")
        << false << false << 3 << Mark{} << pathAt(3) << 3 << 1;
    QTest::newRow("Repeat: the same entry again") << true << false << 1 << Mark{} << pathAt(1) << 1 << 2;
    // Entries 1 and 2 are unmarked, so 0.1 * 2 = 0.2 takes position 0 among them, which is entry
    // 1.
    QTest::newRow("Random: an unmarked pick, skipping marked ones")
        << false << true << 3 << Mark{0, 3} << pathAt(1) << 1 << 2;
    QTest::newRow("Random, every entry marked: stop")
        << false << true << 3 << Mark{0, 1, 2, 3} << QString() << 3 << 2;
    // With Repeat on as well the draw is over all four entries: 0.1 * 4 = 0.4 gives entry 0.
    QTest::newRow("Repeat and Random: a pick that ignores the marks")
        << true << true << 3 << Mark{0, 1, 2, 3} << pathAt(0) << 0 << 2;
}

void TestPlayerCommands::nextIsTheEndOfFileStep()
{
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(int, selected);
    QFETCH(Mark, markedBefore);
    QFETCH(QString, expectedFile);
    QFETCH(int, expectedSelected);
    QFETCH(int, loads);

    std::unique_ptr<Rig> rigs[2] = {std::make_unique<Rig>(4), std::make_unique<Rig>(4)};
    for (auto &rig : rigs) {
        // Playback starts before the marks, the order and the random source are set. The start
        // therefore uses up no draw and marks nothing, and the step under test gets 0.1 and the
        // marks just as the row gives them.
        rig->playFrom(selected);
        for (int i : markedBefore)
            rig->list.setRandomDone(i, true);
        rig->view.order.setRepeat(repeat);
        rig->view.order.setRandom(random);
        // Each rig has a source of its own, so Next and the real end draw the same number.
        rig->playback.setRandomSource(cycle({0.1, 0.3, 0.5, 0.7}));
    }
    rigs[0]->commands.Next();
    rigs[1]->player.finish();

    for (auto &rig : rigs) {
        QCOMPARE(rig->player.fileName(), expectedFile);
        QCOMPARE(rig->list.SelectedEntry(), expectedSelected);
        QCOMPARE(rig->player.loaded().size(), loads);
    }
    QCOMPARE(rigs[0]->player.loaded(), rigs[1]->player.loaded());
    QCOMPARE(marksOf(rigs[0]->list), marksOf(rigs[1]->list));
    QCOMPARE(rigs[0]->view.stopped, rigs[1]->view.stopped);
    QCOMPARE(rigs[0]->view.checks, rigs[1]->view.checks);
    // Next is no failure to play.
    QCOMPARE(rigs[0]->playback.failuresInARow(), 0);
}

void TestPlayerCommands::nextWithNothingLoadedDoesNothing()
{
    Rig rig(3);
    // Under Repeat a loaded file would always have a next one, so it is the lack of a loaded file
    // alone that rules Next out here.
    rig.view.order.setRepeat(true);
    QVERIFY(!rig.commands.status().canGoNext);
    rig.commands.Next();
    QVERIFY(rig.player.loaded().isEmpty());
    QCOMPARE(rig.list.SelectedEntry(), 0);
}

// Previous counts from the selection and needs no loaded file: with nothing loaded and entry 3
// selected it starts entry 2. On the first entry it loads nothing and the selection stays.
void TestPlayerCommands::previousPlaysTheEntryBeforeTheSelected_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("loads");
    QTest::addColumn<int>("expectedSelected");

    QTest::newRow("during playback") << true << false << 2 << QStringList{pathAt(2), pathAt(1)} << 1;
    QTest::newRow("Random pressed: still the entry before, unmarked")
        << true << true << 2 << QStringList{pathAt(2), pathAt(1)} << 1;
    QTest::newRow("nothing loaded") << false << false << 3 << QStringList{pathAt(2)} << 2;
    QTest::newRow("first entry: nothing") << true << false << 0 << QStringList{pathAt(0)} << 0;
}

void TestPlayerCommands::previousPlaysTheEntryBeforeTheSelected()
{
    QFETCH(bool, loaded);
    QFETCH(bool, random);
    QFETCH(int, selected);
    QFETCH(QStringList, loads);
    QFETCH(int, expectedSelected);

    Rig rig(4);
    if (loaded)
        rig.playFrom(selected);
    else
        rig.list.select(selected);
    // Random goes on after the start, so the first file is the one at the selected row and carries
    // no mark.
    rig.view.order.setRandom(random);
    // Starting has already caused refreshes of its own, so only the difference made by Previous is
    // checked.
    const int checks = rig.view.checks;

    rig.commands.Previous();
    QCOMPARE(rig.player.loaded(), loads);
    QCOMPARE(rig.list.SelectedEntry(), expectedSelected);
    // An entry reached by going back is not marked, with Random or without.
    QCOMPARE(rig.list.unmarkedCount(), 4);
    QCOMPARE(rig.view.checks - checks, selected > 0 ? 1 : 0);
}

// In these rows canPlay holds for a list with entries and canPause for a loaded file, playing or
// not. canGoNext needs a loaded file and a step that would play something: on the last entry it is
// false in order, but true with Repeat or with unplayed entries under Random. canGoPrevious is
// true from the second entry on.
void TestPlayerCommands::status_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<PlayerStatus::Playing>("playing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("canPlay");
    QTest::addColumn<bool>("canPause");
    QTest::addColumn<bool>("canGoNext");
    QTest::addColumn<bool>("canGoPrevious");

    using P = PlayerStatus::Playing;
    // setUp: "" nothing loaded; "play" playing the selected entry; "pause" paused;
    // "end" the selected entry played to its end (the last entry: it stays loaded).
    QTest::newRow("empty list") << 0 << -1 << "" << false << false << P::Stopped << "" << false << false << false << false;
    QTest::newRow("idle, first entry") << 3 << 0 << "" << false << false << P::Stopped << "" << true << false << false << false;
    // Repeat and Random do not make Next possible while nothing is loaded.
    QTest::newRow("idle, second entry") << 3 << 1 << "" << true << true << P::Stopped << "" << true << false << false << true;
    QTest::newRow("playing the first") << 3 << 0 << "play" << false << false << P::Playing << pathAt(0) << true << true << true << false;
    QTest::newRow("paused in the middle") << 3 << 1 << "pause" << false << false << P::Paused << pathAt(1) << true << true << true << true;
    QTest::newRow("playing the last, in order") << 3 << 2 << "play" << false << false << P::Playing << pathAt(2) << true << true << false << true;
    QTest::newRow("playing the last, Repeat") << 3 << 2 << "play" << true << false << P::Playing << pathAt(2) << true << true << true << true;
    QTest::newRow("playing the last, Random") << 3 << 2 << "play" << false << true << P::Playing << pathAt(2) << true << true << true << true;
    // The state is Stopped but the file stays loaded, so its path is still given and canPause
    // still holds.
    QTest::newRow("the last has ended") << 3 << 2 << "end" << false << false << P::Stopped << pathAt(2) << true << true << false << true;
}

void TestPlayerCommands::status()
{
    QFETCH(int, entries);
    QFETCH(int, selected);
    QFETCH(QString, setUp);
    QFETCH(bool, repeat);
    QFETCH(bool, random);

    Rig rig(entries);
    if (setUp.isEmpty())
        rig.list.select(selected);
    else
        rig.playFrom(selected);
    if (setUp == QLatin1String("pause"))
        rig.commands.Pause();
    if (setUp == QLatin1String("end"))
        rig.player.finish();
    // The order is set after the start and the end, so neither depends on it and the selected
    // entry is the one loaded.
    rig.view.order.setRepeat(repeat);
    rig.view.order.setRandom(random);

    const PlayerStatus s = rig.commands.status();
    // QTEST compares with the column of the given name in the current row, so these columns need
    // no QFETCH.
    QTEST(s.playing, "playing");
    QTEST(s.path, "path");
    QTEST(s.canPlay, "canPlay");
    QTEST(s.canPause, "canPause");
    QTEST(s.canGoNext, "canGoNext");
    QTEST(s.canGoPrevious, "canGoPrevious");
    // With no tags told or known the title is the list's display name; with nothing loaded it is
    // empty.
    QCOMPARE(s.title, s.path.isEmpty() ? QString() : rig.list.GetDisplay(s.path));
}

void TestPlayerCommands::lengthIsAskedOnceTheFileSettles()
{
    Rig rig(2);
    rig.list.setShowMode(ShowFileName);
    // Given in seconds, while the status counts microseconds: 2.5 has to come out as 2500000.
    rig.player.setDuration(pathAt(0), 2.5);
    rig.playback.StartPlaying(false);

    // Handed over but not yet reported playing: the player is not asked.
    PlayerStatus s = rig.commands.status();
    QCOMPARE(s.playing, PlayerStatus::Playing::Playing);
    QCOMPARE(s.lengthUs, qint64(-1));
    QCOMPARE(s.title, QStringLiteral("a.mp3"));

    rig.player.report(PlayState::Playing);
    QCOMPARE(rig.commands.status().lengthUs, qint64(2500000));

    // A length that was unknown when asked stays unknown for that file.
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), pathAt(1));
    rig.player.report(PlayState::Playing);
    // This call matters for what follows: it asks for the length of b, gets none and keeps that
    // answer as -1, so the duration set below comes too late.
    QCOMPARE(rig.commands.status().lengthUs, qint64(-1));
    rig.player.setDuration(pathAt(1), 4.0);
    QCOMPARE(rig.commands.status().lengthUs, qint64(-1));

    // The display mode changes the title with the entries' names.
    rig.list.setShowMode(ShowFullPath);
    rig.list.SubDir();
    // The title follows the list as it stands now; the file is not loaded again for it.
    QCOMPARE(rig.commands.status().title, pathAt(1));

    rig.commands.Stop();
    s = rig.commands.status();
    QCOMPARE(s.path, QString());
    QCOMPARE(s.title, QString());
    QCOMPARE(s.lengthUs, qint64(-1));
}

void TestPlayerCommands::changedFollowsTheListTheSequencingAndTheCommands()
{
    Rig rig(3);
    QSignalSpy spy(&rig.commands, &PlayerCommands::changed);

    // Clears the spy, runs one action and tells whether a signal came. How many came is left open,
    // since one action may touch the list and the sequencing together.
    const auto emits = [&](const std::function<void()> &act) {
        spy.clear();
        act();
        return !spy.isEmpty();
    };
    QVERIFY(emits([&] { rig.list.select(1); }));
    QVERIFY(emits([&] { rig.list.appendPaths({QStringLiteral("/music/z.mp3")}); }));
    // Takes out the entry just added, so three are left for the playback below.
    QVERIFY(emits([&] { rig.list.removeAt(3); }));
    QVERIFY(emits([&] { rig.playback.StartPlaying(false); }));
    QVERIFY(emits([&] { rig.player.report(PlayState::Playing); }));
    QVERIFY(emits([&] { rig.player.finish(); }));
    QVERIFY(emits([&] { rig.playback.StopPlaying(); }));
    QVERIFY(emits([&] { rig.view.order.setRandom(true); }));
    QVERIFY(emits([&] { rig.view.order.setRepeat(true); }));
    // Nothing has been loaded since StopPlaying above, yet Stop is expected to give the signal all
    // the same.
    QVERIFY(emits([&] { rig.commands.Stop(); }));
    QVERIFY(emits([&] { rig.list.clear(); }));
}

namespace {

TagInfo tags(const QString &title, const QString &artist, const QString &album)
{
    TagInfo info;
    info.title = title;
    info.artist = artist;
    info.album = album;
    return info;
}

} // namespace

// Played is what the player tells, known what the table holds. Each field is settled by itself:
// the told value first, then the known one. Failing both, the title falls back to the display
// name, while artist and album stay empty.
void TestPlayerCommands::titleArtistAlbumFromThePlayerThenTheKnownTags_data()
{
    QTest::addColumn<TagInfo>("played");
    QTest::addColumn<bool>("haveKnown");
    QTest::addColumn<TagInfo>("known");
    QTest::addColumn<TagInfo>("shown");

    const TagInfo none;
    const TagInfo cache = tags("Cached title", "Cached artist", "Cached album");
    QTest::newRow("nothing told, nothing known: the display name")
        << none << false << none << tags("a.mp3", "", "");
    // The cached tags are in the row but are not put into the table, so none of them may show.
    QTest::newRow("no tag table at all") << none << false << cache << tags("a.mp3", "", "");
    QTest::newRow("known only") << none << true << cache << cache;
    QTest::newRow("told only") << tags("Told", "Band", "Record") << false << none << tags("Told", "Band", "Record");
    QTest::newRow("told wins over known")
        << tags("Told", "Band", "Record") << true << cache << tags("Told", "Band", "Record");
    QTest::newRow("field by field: told title, known artist and album")
        << tags("Told", "", "") << true << cache << tags("Told", "Cached artist", "Cached album");
    QTest::newRow("known without a title: the display name")
        << none << true << tags("", "Cached artist", "") << tags("a.mp3", "Cached artist", "");
}

void TestPlayerCommands::titleArtistAlbumFromThePlayerThenTheKnownTags()
{
    QFETCH(TagInfo, played);
    QFETCH(bool, haveKnown);
    QFETCH(TagInfo, known);
    QFETCH(TagInfo, shown);

    Rig rig(2);
    rig.list.setShowMode(ShowFileName);
    QHash<QString, TagInfo> table;
    if (haveKnown)
        table.insert(pathAt(0), known);
    // Tags of another file never stand in for the loaded one's.
    table.insert(pathAt(1), tags("Other", "Other", "Other"));
    // The commands are given a pointer, so the table has to be alive whenever the status is read.
    rig.commands.setKnownTags(&table);
    // The start comes before the tags are told, because told tags belong to the file that is
    // loaded.
    rig.playFrom(0);
    // Rows without told tags leave the player silent rather than having it tell an empty set.
    if (played != TagInfo())
        rig.player.tellTags(played);

    const PlayerStatus s = rig.commands.status();
    QCOMPARE(s.title, shown.title);
    QCOMPARE(s.artist, shown.artist);
    QCOMPARE(s.album, shown.album);
}

void TestPlayerCommands::tagsToldOrKnownLaterChangeTheStatus()
{
    Rig rig(2);
    rig.list.setShowMode(ShowFileName);
    QSignalSpy spy(&rig.commands, &PlayerCommands::changed);
    rig.playFrom(0);
    QCOMPARE(rig.commands.status().title, QStringLiteral("a.mp3"));

    QHash<QString, TagInfo> table;
    rig.commands.setKnownTags(&table);
    // Filled only after it was handed over: the commands see the new content through the pointer,
    // and tagsKnown is the call that announces it.
    table.insert(pathAt(0), tags("", "Known artist", ""));
    spy.clear();
    rig.commands.tagsKnown();
    QVERIFY(!spy.isEmpty());
    QCOMPARE(rig.commands.status().artist, QStringLiteral("Known artist"));

    spy.clear();
    rig.player.tellTags(tags("Told", "", ""));
    QVERIFY(!spy.isEmpty());
    QCOMPARE(rig.commands.status().title, QStringLiteral("Told"));

    // The next file starts from what is known of it, not from the last file's tags.
    rig.commands.Next();
    QCOMPARE(rig.player.fileName(), pathAt(1));
    const PlayerStatus s = rig.commands.status();
    QCOMPARE(s.title, QStringLiteral("b.mp3"));
    QCOMPARE(s.artist, QString());

    // Without a table, and with no artist told by the player, a has none to show when it is loaded
    // again.
    rig.commands.setKnownTags(nullptr);
    rig.commands.Previous();
    QCOMPARE(rig.commands.status().artist, QString());
}

void TestPlayerCommands::trackIdsBelongToEntriesNotPaths()
{
    // Entries 0 and 2 hold the same file.
    Rig rig(0);
    const QString same = QStringLiteral("/music/same.mp3");
    rig.list.appendPaths({same, QStringLiteral("/music/b.mp3"), same, QStringLiteral("/music/a.mp3")});
    // Ten seconds, so that the seek to the third second below lies inside the file.
    rig.player.setDuration(same, 10.0);
    QCOMPARE(rig.commands.status().trackId, QString());

    rig.playFrom(2);
    const QString id = rig.commands.status().trackId;
    QVERIFY(id.startsWith(QStringLiteral("/org/tonvella/kiro/track/")));
    // An object path: elements of [A-Za-z0-9_] only.
    QVERIFY(QRegularExpression(QStringLiteral("^(/[A-Za-z0-9_]+)+$")).match(id).hasMatch());

    // Sorts and edits around the entry keep its id.
    rig.list.sort();
    QCOMPARE(rig.commands.status().trackId, id);
    rig.list.insertPaths(0, {QStringLiteral("/music/first.mp3")});
    QCOMPARE(rig.commands.status().trackId, id);

    // The other entry of the same file is another track.
    const int playing = rig.list.SelectedEntry();
    // The selection has moved along with the entry through the sort and the insert, so it still
    // points at the playing one.
    QCOMPARE(rig.list.Path(playing), same);
    // Looks for the other row with the same path; -1 means none was found, and the check below
    // then ends the test before the row is used.
    int twin = -1;
    for (int row = 0; row < rig.list.count(); ++row) {
        if (row != playing && rig.list.Path(row) == same)
            twin = row;
    }
    QVERIFY(twin >= 0);
    rig.playFrom(twin);
    const QString twinId = rig.commands.status().trackId;
    QVERIFY(!twinId.isEmpty());
    QVERIFY(twinId != id);

    // Removing an entry before the first one, then playing it again: its own id.
    rig.list.removeAt(0);
    int first = -1;
    for (int row = 0; row < rig.list.count(); ++row) {
        // The twin is selected by now, so the other row with this path is the entry that was
        // played first. It must get its old id back although another entry was loaded in between.
        if (rig.list.Path(row) == same && row != rig.list.SelectedEntry())
            first = row;
    }
    QVERIFY(first >= 0);
    rig.playFrom(first);
    QCOMPARE(rig.commands.status().trackId, id);

    // Only the loaded entry's id moves the file.
    rig.commands.seekTo(twinId, 3000000);
    // The twin's id belongs to an entry that is not loaded, so the position stays at 0 even though
    // the path is the same.
    QCOMPARE(rig.player.positionMs(), 0);
    rig.commands.seekTo(id, 3000000);
    // The command takes microseconds and the player counts milliseconds: 3000000 becomes 3000.
    QCOMPARE(rig.player.positionMs(), 3000);

    rig.commands.Stop();
    QCOMPARE(rig.commands.status().trackId, QString());
    // An id kept from before the stop no longer matches a loaded entry, so the seek has no effect.
    rig.commands.seekTo(id, 1000000);
    QCOMPARE(rig.player.positionMs(), 0);
}

QTEST_GUILESS_MAIN(TestPlayerCommands)
#include "tst_playercommands.moc"
