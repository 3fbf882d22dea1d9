/*
 * Drives Playback with a scripted player and a recording view, and checks which files get loaded,
 * in what order, and when the sequence ends. A test starts playback and makes the player finish or
 * fail a file; the signal wired in Rig takes that to Playback, which goes on from the list's
 * selection and marks and the order flags. The results are read back from the player's log of
 * loaded names, where an empty name is an unload, and from the view's counters. The last tests
 * cover a player that is told the next file ahead of the end.
 */
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <random>

using namespace kiro;
using kiro::test::cycle;
using kiro::test::FakeMediaPlayer;
using kiro::test::RecordingPlaybackView;

namespace {

// Entry i can be read off its letter, a for 0, b for 1. The lists built this way stay within the
// alphabet; the test with a thousand entries makes its own names.
QStringList pathsOf(int n)
{
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths.append(QStringLiteral("/music/%1.mp3").arg(QChar(u'a' + i)));
    return paths;
}

} // namespace

// The list, the scripted player and the window's side, wired as the main window wires them.
struct Rig {
    explicit Rig(int n)
    {
        list.appendPaths(pathsOf(n));
        // The player's reports reach Playback through this signal; without it the end of a file
        // would move nothing on.
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    }
    // Ends files until the player is unloaded or `limit` files have ended.
    void endUntilStopped(int limit)
    {
        // The limit matters in sequential order, where the last file stays loaded after its end
        // and the name does not turn empty.
        for (int i = 0; i < limit && !player.fileName().isEmpty(); ++i)
            player.end();
    }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    // Members are built in the order they are declared, so the list, the player and the view have
    // to stand above the Playback that uses them.
    Playback playback{list, player, view, view.order};
};

class TestPlayback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneEntryPlaysOnceAndStaysLoaded();
    void sequentialOrderStopsAtTheLastEntry();
    void clickDuringPlaybackContinuesAfterClickedEntry();
    void otherStatesOnlyRefresh();
    void randomPlaysEachEntryOnceThenStops_data();
    void randomPlaysEachEntryOnceThenStops();
    void randomPickFormulaOverTheUnplayed();
    void clockSeededPicksDifferWithinASecond();
    void repeatAloneRestartsTheSelectedEntry();
    void repeatAndRandomIgnoreMarks();
    void doubleClickInRandomIsNotMarked();
    void emptyListDoesNothing();
    void failuresMoveOnThenStop_data();
    void failuresMoveOnThenStop();
    void aFileThatPlaysResetsTheFailureCount();
    void playStateFollowsTheSequencing();
    void theNextFileIsChosenAhead_data();
    void theNextFileIsChosenAhead();
    void changesTakeTheNameBack_data();
    void changesTakeTheNameBack();
};

void TestPlayback::oneEntryPlaysOnceAndStaysLoaded()
{
    Rig rig(1);
    rig.playback.StartPlaying(false);
    QCOMPARE(rig.player.loaded(), QStringList({"/music/a.mp3"}));
    QCOMPARE(rig.player.toolTip(), QStringLiteral("Playing: /music/a.mp3"));
    QCOMPARE(rig.view.playing, 1);

    // The end of the only entry leaves nothing to play: the view is asked for one refresh, and the
    // file stays loaded until an explicit stop.
    rig.player.finish();
    QCOMPARE(rig.player.loaded().size(), 1);
    QCOMPARE(rig.player.fileName(), QStringLiteral("/music/a.mp3"));
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.view.checks, 1);

    rig.playback.StopPlaying();
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.player.toolTip(), QString());
    QCOMPARE(rig.view.stopped, 1);
    QVERIFY(rig.player.stopOption());
}

void TestPlayback::sequentialOrderStopsAtTheLastEntry()
{
    Rig rig(3);
    rig.playback.StartPlaying(false);
    // Ten is more than three files need, so a sequence that ran on past the end would show up as
    // extra loads.
    rig.endUntilStopped(10);
    // Ending the last file loads nothing more; the finished file stays loaded.
    QCOMPARE(rig.player.loaded(), pathsOf(3));
    QCOMPARE(rig.player.fileName(), QStringLiteral("/music/c.mp3"));
    QCOMPARE(rig.list.SelectedEntry(), 2);
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.list.unmarkedCount(), 3);
}

void TestPlayback::clickDuringPlaybackContinuesAfterClickedEntry()
{
    Rig rig(4);
    rig.playback.StartPlaying(false);
    // Selecting does not touch the loaded file, but the next step counts from the selection: with
    // entry 2 selected, d at 3 follows a, not b.
    rig.list.select(2);
    QCOMPARE(rig.player.fileName(), QStringLiteral("/music/a.mp3"));
    rig.player.finish();
    QCOMPARE(rig.player.loaded(), QStringList({"/music/a.mp3", "/music/d.mp3"}));
    QCOMPARE(rig.list.SelectedEntry(), 3);
}

void TestPlayback::otherStatesOnlyRefresh()
{
    Rig rig(2);
    rig.playback.StartPlaying(false);
    // Three reports, none of them an end, must give three refreshes, no load and no change of
    // selection.
    rig.player.pause();
    rig.player.play();
    rig.player.report(PlayState::Loading);
    QCOMPARE(rig.view.checks, 3);
    QCOMPARE(rig.player.loaded().size(), 1);
    QCOMPARE(rig.list.SelectedEntry(), 0);
}

void TestPlayback::randomPlaysEachEntryOnceThenStops_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("clock");
    QTest::newRow("one entry") << 1 << false;
    QTest::newRow("two entries") << 2 << false;
    QTest::newRow("nine entries") << 9 << false;
    QTest::newRow("twenty entries, clock-seeded") << 20 << true;
}

void TestPlayback::randomPlaysEachEntryOnceThenStops()
{
    QFETCH(int, count);
    QFETCH(bool, clock);
    Rig rig(count);
    rig.view.order.setRandom(true);
    if (!clock) {
        // The engine sits behind a shared pointer so that copies of the lambda go on drawing from
        // one sequence. Seeding it with the count makes each row repeatable.
        auto engine = std::make_shared<std::mt19937>(count);
        rig.playback.setRandomSource([engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); });
    }

    rig.playback.StartPlaying(false);
    rig.endUntilStopped(count + 5);

    QStringList played = rig.player.loaded();
    // One load for each entry, plus the empty name that unloads the player when the round is over.
    // As many different names as entries then means no file came twice.
    QCOMPARE(played.size(), count + 1);
    QCOMPARE(played.takeLast(), QString());
    QCOMPARE(QSet<QString>(played.cbegin(), played.cend()).size(), count);
    QCOMPARE(rig.view.stopped, 1);
    // The stop that ends the round also clears the marks, so a new round has every entry to pick
    // from.
    QCOMPARE(rig.list.unmarkedCount(), count);
    QCOMPARE(rig.player.toolTip(), QString());
}

void TestPlayback::randomPickFormulaOverTheUnplayed()
{
    Rig rig(4);
    rig.view.order.setRandom(true);
    // Play draws over every entry: 0.99999 * 4 -> d. Each end of a file draws once over
    // the unplayed entries: 0.0 of {a, b, c} -> a; 0.5 of {b, c} -> c; 0.3 of {b} -> b.
    rig.playback.setRandomSource(cycle({0.99999, 0.0, 0.5, 0.3}));
    rig.playback.StartPlaying(false);
    rig.player.finish();
    rig.player.finish();
    rig.player.finish();
    QCOMPARE(rig.player.loaded(), QStringList({"/music/d.mp3", "/music/a.mp3", "/music/c.mp3", "/music/b.mp3"}));
    QCOMPARE(rig.player.toolTip(), QStringLiteral("Playing: /music/b.mp3"));
    // Read while the last pick is still loaded: a further end would close the round and clear the
    // marks.
    QCOMPARE(rig.list.unmarkedCount(), 0);
    QCOMPARE(rig.list.SelectedEntry(), 1);
}

// A seed in seconds (or milliseconds) would give the same pick for quick successive
// choices, as happens with a run of files that fail at once.
void TestPlayback::clockSeededPicksDifferWithinASecond()
{
    Rig rig(0);
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many.append(QStringLiteral("/m/%1").arg(i));
    rig.list.appendPaths(many);
    rig.view.order.setRandom(true);
    QSet<int> picked;
    for (int i = 0; i < 30; ++i) {
        // Each start draws anew over the whole list, whatever is marked, and from the default
        // source, since this test sets none.
        rig.playback.StartPlaying(false);
        picked.insert(rig.list.SelectedEntry());
    }
    // Thirty picks out of a thousand give about 0.4 equal pairs on average, so twenty leaves wide
    // room for chance, while a seed that stood still for a second would give only one or two
    // values.
    QVERIFY2(picked.size() >= 20, qPrintable(QString::number(picked.size())));
}

void TestPlayback::repeatAloneRestartsTheSelectedEntry()
{
    Rig rig(2);
    rig.view.order.setRepeat(true);
    rig.playback.StartPlaying(false);
    for (int i = 0; i < 3; ++i)
        rig.player.finish();
    QCOMPARE(rig.player.loaded(), QStringList(4, "/music/a.mp3"));
    // Each restart counts as a new play for the view, one start and three repeats, and not as a
    // refresh.
    QCOMPARE(rig.view.playing, 4);
    QCOMPARE(rig.view.checks, 0);
}

void TestPlayback::repeatAndRandomIgnoreMarks()
{
    Rig rig(2);
    rig.view.order.setRepeat(true);
    rig.view.order.setRandom(true);
    // With two entries 0.0 gives a and 0.6 * 2 = 1.2 gives b, so the picks alternate.
    rig.playback.setRandomSource(cycle({0.0, 0.6}));
    rig.playback.StartPlaying(false);
    for (int i = 0; i < 3; ++i)
        rig.player.finish();
    // Both entries are marked after the second pick; picks go on regardless.
    QCOMPARE(rig.player.loaded(), QStringList({"/music/a.mp3", "/music/b.mp3", "/music/a.mp3", "/music/b.mp3"}));
    QCOMPARE(rig.list.unmarkedCount(), 0);

    // With Repeat off the marks count again: both are set, so the next end closes the round,
    // unloads the player and clears them.
    rig.view.order.setRepeat(false);
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.list.unmarkedCount(), 2);
    QCOMPARE(rig.view.stopped, 1);
}

void TestPlayback::doubleClickInRandomIsNotMarked()
{
    Rig rig(3);
    rig.view.order.setRandom(true);
    // This number would show up a wrong mark: over three unmarked entries 0.4 * 3 = 1.2 picks b
    // again, but with b marked only a and c would remain, and 0.4 * 2 = 0.8 would pick a.
    rig.playback.setRandomSource(cycle({0.4}));
    rig.list.select(1);
    rig.playback.onDoubleClick();
    QCOMPARE(rig.player.loaded(), QStringList({"/music/b.mp3"}));
    QVERIFY(!rig.list.RandomDone(1));
    QCOMPARE(rig.view.checks, 1);

    // Unmarked, so the random continuation may pick it again.
    rig.player.finish();
    QCOMPARE(rig.player.loaded(), QStringList({"/music/b.mp3", "/music/b.mp3"}));
    QVERIFY(rig.list.RandomDone(1));
}

void TestPlayback::emptyListDoesNothing()
{
    Rig rig(0);
    rig.view.order.setRandom(true);
    rig.playback.StartPlaying(false);
    rig.playback.onDoubleClick();
    QVERIFY(rig.player.loaded().isEmpty());
    QCOMPARE(rig.view.playing + rig.view.checks, 0);
    QVERIFY(!rig.playback.CanRnd());
}

// Attempts is the number of files loaded before playback rests. Lists of three and four stop after
// as many failures in a row as they have entries; the list of one gets a second try, hence 2. A
// single missing file among good ones is only passed over, and the last file then stays loaded.
void TestPlayback::failuresMoveOnThenStop_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("unplayable");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("stoppedForFailures");

    QTest::newRow("whole list missing") << 3 << QList<int>{0, 1, 2} << false << false << 3 << true;
    QTest::newRow("repeat on the only, missing file") << 1 << QList<int>{0} << true << false << 2 << true;
    // Repeat holds on to the failing entry rather than moving on, so a alone uses up all three
    // attempts.
    QTest::newRow("repeat on a missing file") << 3 << QList<int>{0} << true << false << 3 << true;
    QTest::newRow("random over missing files") << 4 << QList<int>{0, 1, 2, 3} << false << true << 4 << true;
    QTest::newRow("one missing file is skipped") << 3 << QList<int>{1} << false << false << 3 << false;
}

void TestPlayback::failuresMoveOnThenStop()
{
    QFETCH(int, count);
    QFETCH(QList<int>, unplayable);
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(int, attempts);
    QFETCH(bool, stoppedForFailures);

    Rig rig(count);
    QSet<QString> bad;
    for (int i : unplayable)
        bad.insert(rig.list.Path(i));
    rig.player.setUnplayable(bad);
    rig.view.order.setRepeat(repeat);
    rig.view.order.setRandom(random);
    rig.playback.setRandomSource(cycle({0.1, 0.3, 0.6, 0.8}));

    rig.playback.StartPlaying(false);
    // More ends than attempts, so a stop that came too late would load extra files and fail the
    // size check.
    rig.endUntilStopped(attempts + 5);

    QStringList loaded = rig.player.loaded();
    // Stopping unloads the player, which adds an empty name to the log; that is no attempt.
    if (stoppedForFailures)
        QCOMPARE(loaded.takeLast(), QString());
    QCOMPARE(loaded.size(), attempts);
    QCOMPARE(rig.view.stopped, stoppedForFailures ? 1 : 0);
    // value() gives an empty string for an index of -1, so an empty list of statuses does not
    // break the lookup.
    const QString last = rig.player.statuses().value(rig.player.statuses().size() - 1);
    // Checked both ways: the message must be there when playback gave up and must not be there
    // otherwise.
    QCOMPARE(last == Playback::failureStopMessage(attempts, count), stoppedForFailures);
    // Giving up resets the failure count and the marks, so a later start begins afresh.
    if (stoppedForFailures) {
        QCOMPARE(rig.playback.failuresInARow(), 0);
        QCOMPARE(rig.list.unmarkedCount(), count);
    }
}

void TestPlayback::aFileThatPlaysResetsTheFailureCount()
{
    Rig rig(2);
    rig.player.setUnplayable({rig.list.Path(0)});
    rig.view.order.setRepeat(true);
    rig.view.order.setRandom(true);
    rig.playback.setRandomSource(cycle({0.0, 0.6}));
    rig.playback.StartPlaying(false);
    // The draws alternate between a, which fails, and b, which plays, so two failures in a row do
    // not come about. Eight ends make nine loads with the first one, and the eighth is the end of
    // b, which leaves the count at 0.
    for (int i = 0; i < 8; ++i)
        rig.player.end();
    QCOMPARE(rig.player.loaded().size(), 9);
    QVERIFY(!rig.player.fileName().isEmpty());
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.playback.failuresInARow(), 0);
}

void TestPlayback::playStateFollowsTheSequencing()
{
    Rig rig(2);
    QSignalSpy changed(&rig.playback, &Playback::stateChanged);
    QCOMPARE(rig.playback.playState(), PlayState::Stopped);

    rig.playback.StartPlaying(false);
    QCOMPARE(rig.playback.playState(), PlayState::Loading);
    rig.player.report(PlayState::Playing);
    QCOMPARE(rig.playback.playState(), PlayState::Playing);
    rig.player.pause();
    QCOMPARE(rig.playback.playState(), PlayState::Paused);

    // The end of the first file hands the second over at once.
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), QStringLiteral("/music/b.mp3"));
    QCOMPARE(rig.playback.playState(), PlayState::Loading);
    // The last file ends and stays loaded.
    rig.player.finish();
    QCOMPARE(rig.playback.playState(), PlayState::Stopped);

    rig.playback.StartPlaying(false);
    rig.playback.StopPlaying();
    QCOMPARE(rig.playback.playState(), PlayState::Stopped);
    // Seven changes happen above: Loading, Playing, Paused, Loading, Stopped, Loading, Stopped.
    // Further signals are allowed.
    QVERIFY(changed.count() >= 7);
}

// A player that joins files hears the choice the end of the file makes, ahead of the end:
// the same files play, in the same order, as with a player that cannot join them.
void TestPlayback::theNextFileIsChosenAhead_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("named"); // the name given once the first file starts

    QTest::newRow("sequential") << 3 << 0 << false << false << "/music/b.mp3";
    QTest::newRow("last entry") << 3 << 2 << false << false << "";
    QTest::newRow("repeat") << 3 << 1 << true << false << "/music/b.mp3";
    // The first draw starts playback and the second makes the choice ahead: 0.7 * 4 = 2.8 starts
    // c, not the selected a, then 0.1 over the unplayed a, b and d gives a.
    QTest::newRow("random") << 4 << 0 << false << true << "/music/a.mp3";
    QTest::newRow("repeat and random") << 3 << 0 << true << true << "/music/a.mp3";
    // The start marks the only entry, so the round has nothing left to name.
    QTest::newRow("random, one entry") << 1 << 0 << false << true << "";
}

void TestPlayback::theNextFileIsChosenAhead()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(QString, named);

    // Indexed by joins: 0 holds the run without joining, 1 the run with it.
    QStringList heard[2];
    for (const bool joins : {false, true}) {
        Rig rig(count);
        rig.player.setJoinsFiles(joins);
        rig.view.order.setRepeat(repeat);
        rig.view.order.setRandom(random);
        // Both runs get the same numbers from the beginning, so a choice made ahead that drew once
        // too often would shift the later picks and the two logs would differ.
        rig.playback.setRandomSource(cycle({0.7, 0.1, 0.5, 0.9, 0.3}));
        rig.list.select(first);
        rig.playback.StartPlaying(false);
        if (joins)
            QCOMPARE(rig.player.nextFileName(), named);
        // Six ends outlast the longest round here, four entries, and keep the loop finite under
        // Repeat and in order, where the player is not unloaded.
        for (int i = 0; i < 6 && !rig.player.fileName().isEmpty(); ++i)
            rig.player.finishIntoNext();
        heard[joins] = rig.player.loaded();
        if (joins) {
            // The number of files sounded, less the first, has to match the joins the player
            // adopted.
            QCOMPARE(int(rig.player.sounded().size()) - 1, rig.player.adopted());
            QCOMPARE(rig.player.abandonedJoins(), 0);
        } else {
            // A player that cannot join files is not to be given a next name at all.
            QVERIFY(rig.player.nextNames().isEmpty());
        }
    }
    QCOMPARE(heard[1], heard[0]);
}

// A change between the choice and the end takes the name back at once, before the event
// loop runs again, and the choice is made anew from there; the end then plays what it
// would have played without a player that joins files.
void TestPlayback::changesTakeTheNameBack_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("namedAfter"); // "" none, once the event loop has run
    QTest::addColumn<QStringList>("loaded");  // every name set, from the first file on

    const QString a = "/music/a.mp3", b = "/music/b.mp3", c = "/music/c.mp3", d = "/music/d.mp3";
    QTest::newRow("stop") << "stop" << "" << QStringList{a, ""};
    QTest::newRow("remove the named entry") << "remove" << c << QStringList{a, c};
    // The file stays loaded when its list is emptied, but its end has nothing to go on to.
    QTest::newRow("clear") << "clear" << "" << QStringList{a};
    QTest::newRow("sort") << "sort" << c << QStringList{a, c};
    QTest::newRow("repeat on") << "repeat" << a << QStringList{a, a};
    // Starting in order sets no mark, so the draw is over all four entries: 0.9 * 4 = 3.6 gives d.
    QTest::newRow("random on") << "random" << d << QStringList{a, d};
    QTest::newRow("click another entry") << "click" << d << QStringList{a, d};
    QTest::newRow("double click") << "double click" << d << QStringList{a, c, d};
    // This row starts from b with c named; going back loads a, whose next entry is b again.
    QTest::newRow("previous") << "previous" << b << QStringList{b, a, b};
}

void TestPlayback::changesTakeTheNameBack()
{
    QFETCH(QString, change);
    QFETCH(QString, namedAfter);
    QFETCH(QStringList, loaded);

    Rig rig(4);
    rig.player.setJoinsFiles(true);
    rig.playback.setRandomSource(cycle({0.9}));
    if (change == "previous")
        rig.list.select(1);
    rig.playback.StartPlaying(false);
    if (change == "previous")
        QCOMPARE(rig.player.nextFileName(), QStringLiteral("/music/c.mp3"));
    else
        QCOMPARE(rig.player.nextFileName(), QStringLiteral("/music/b.mp3"));

    if (change == "stop") {
        rig.playback.StopPlaying();
    } else if (change == "remove") {
        rig.list.removeAt(1);
    } else if (change == "clear") {
        rig.list.clear();
    } else if (change == "sort") {
        // b and c change places, as a sort or a display mode switch may move them.
        rig.list.permute({0, 2, 1, 3});
    } else if (change == "repeat") {
        rig.view.order.setRepeat(true);
    } else if (change == "random") {
        rig.view.order.setRandom(true);
    } else if (change == "click") {
        rig.list.select(2);
    } else if (change == "double click") {
        rig.list.select(2);
        rig.playback.onDoubleClick();
    } else if (change == "previous") {
        QVERIFY(rig.playback.previous());
    }
    // These three load or unload a file at once, so the name seen right after them may already
    // belong to the new state; it is checked only after the event loop has run.
    const bool reloaded = change == "double click" || change == "previous" || change == "stop";
    if (!reloaded) {
        // Taken back at once: a join in this moment would play nothing chosen before.
        QCOMPARE(rig.player.nextFileName(), QString());
    }
    // The new choice is made from the event loop, so in the rows that reload nothing the name
    // would still be empty without this call.
    QCoreApplication::processEvents();
    QCOMPARE(rig.player.nextFileName(), namedAfter);
    rig.player.finishIntoNext();
    QCOMPARE(rig.player.abandonedJoins(), 0);
    QCOMPARE(rig.player.loaded(), loaded);
}

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
