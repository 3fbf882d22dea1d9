#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/mainwindow/menurefresh.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace kiro;
using namespace kiro::test;

namespace {

// A list, its playback and a refresher whose CheckMenus counts and settles as the
// window's does.
struct Rig {
    Rig()
    {
        list.appendPaths({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/c.mp3")});
        checkMenus();
        // The three entries are brought into line before counting starts. The layout counter is
        // not reset here, so a test that compares it has to zero it first.
        checks = 0;
    }
    void checkMenus()
    {
        ++checks;
        refresh.settled();
        if (refresh.takeListChanged())
            ++layouts;
    }
    void act(const std::function<void()> &edit)
    {
        // The guard lives until this function returns, so its destructor runs after edit(), and
        // also while an exception from edit() unwinds.
        MenuRefresh::Action action(refresh);
        edit();
    }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    int checks = 0;
    int layouts = 0;
    // Declared last because members are initialised in order: the list and playback it refers to,
    // and the counters its callback changes, exist by then.
    MenuRefresh refresh{list, playback, [this] { checkMenus(); }};
};

} // namespace

class TestMenuRefresh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oncePerAction_data();
    void oncePerAction();
    void changesOutsideAnActionWait();
    void checkMenusDuringTheActionSettlesIt();
    void aSearchEndingInsideAnActionWaitsForItsEnd();
    void everyActionEndIsTold();
    void anActionEndedByAnExceptionRunsNothing();
};

void TestMenuRefresh::oncePerAction_data()
{
    // The edit is stored as a function taking the Rig, since the table is built before the test
    // creates its own.
    QTest::addColumn<std::function<void(Rig &)>>("edit");
    QTest::addColumn<int>("checks");
    QTest::addColumn<int>("layouts");
    using Edit = std::function<void(Rig &)>;
    QTest::newRow("nothing changed") << Edit([](Rig &) {}) << 0 << 0;
    QTest::newRow("a selection alone") << Edit([](Rig &r) { r.list.select(2); }) << 0 << 0;
    QTest::newRow("random marks alone") << Edit([](Rig &r) { r.list.setRandomDone(1, true); }) << 0 << 0;
    // Two list changes in one action still expect a single check.
    QTest::newRow("append and sort") << Edit([](Rig &r) {
        r.list.appendPaths({QStringLiteral("/m/0.mp3")});
        r.list.sort();
    }) << 1 << 1;
    QTest::newRow("remove, then stop") << Edit([](Rig &r) {
        r.list.removeAt(0);
        r.playback.StopPlaying();
    }) << 1 << 1;
    QTest::newRow("clear") << Edit([](Rig &r) { r.list.clear(); }) << 1 << 1;
    QTest::newRow("a new name") << Edit([](Rig &r) { r.list.replacePath(1, QStringLiteral("/n/z.mp3")); }) << 1 << 1;
    // Stopping changes what the menus offer but no name: no fresh layout.
    QTest::newRow("a stop alone") << Edit([](Rig &r) { r.playback.StopPlaying(); }) << 1 << 0;
}

void TestMenuRefresh::oncePerAction()
{
    QFETCH(std::function<void(Rig &)>, edit);
    QFETCH(int, checks);
    QFETCH(int, layouts);
    Rig rig;
    rig.layouts = 0;
    rig.act([&] { edit(rig); });
    QCOMPARE(rig.checks, checks);
    QCOMPARE(rig.layouts, layouts);
    // The next action without changes finds everything in line.
    rig.act([] {});
    // The counter is cumulative, so the same number as before means the empty action added
    // nothing.
    QCOMPARE(rig.checks, checks);
}

void TestMenuRefresh::changesOutsideAnActionWait()
{
    Rig rig;
    // A search inserts in thousands of steps; none of them may refresh on its own.
    for (int i = 0; i < 50; ++i)
        rig.list.appendPaths({QStringLiteral("/s/%1.mp3").arg(i)});
    // Fifty appends without a guard leave the counter at 0; the empty action below then accounts
    // for all of them with one check.
    QCOMPARE(rig.checks, 0);
    rig.act([] {});
    QCOMPARE(rig.checks, 1);
}

void TestMenuRefresh::checkMenusDuringTheActionSettlesIt()
{
    Rig rig;
    rig.act([&] {
        rig.list.clear();
        // This check comes after the change, so nothing is left for the end of the action and the
        // total stays 1.
        rig.checkMenus();   // as a search's end or playback does
    });
    QCOMPARE(rig.checks, 1);
    rig.act([&] {
        // Here the check comes before the change and cannot cover it: 1 from before, 1 here and 1
        // at the end of the action make 3.
        rig.checkMenus();
        rig.list.appendPaths({QStringLiteral("/m/d.mp3")});
    });
    QCOMPARE(rig.checks, 3);
}

// A search file's search ends inside its command, which sorts the list next: the list is
// brought into line (and laid out) once, at the command's end. Outside any command, at
// once.
void TestMenuRefresh::aSearchEndingInsideAnActionWaitsForItsEnd()
{
    Rig rig;
    rig.layouts = 0;
    rig.act([&] {
        rig.act([&] {
            rig.list.appendPaths({QStringLiteral("/s/found.mp3")});
            rig.refresh.checkWhenDone();
            QCOMPARE(rig.checks, 0);
        });
        QCOMPARE(rig.checks, 1);
        rig.list.sort();
    });
    QCOMPARE(rig.checks, 2);
    QCOMPARE(rig.layouts, 2);

    rig.list.appendPaths({QStringLiteral("/s/later.mp3")});
    rig.refresh.checkWhenDone();
    QCOMPARE(rig.checks, 3);
    QCOMPARE(rig.layouts, 3);
}

// Every Action's end is told, after its CheckMenus, whether or not it changed anything;
// one ended by an exception is not.
void TestMenuRefresh::everyActionEndIsTold()
{
    Rig rig;
    QStringList heard;
    connect(&rig.refresh, &MenuRefresh::actionEnded, this, [&] { heard << QStringLiteral("end@%1").arg(rig.checks); });
    rig.act([&] { QVERIFY(rig.refresh.inAction()); });
    rig.act([&] { rig.list.clear(); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.act([] { throw std::runtime_error("out of memory"); }));
    QCOMPARE(heard, (QStringList{"end@0", "end@1"}));
    QVERIFY(!rig.refresh.inAction());
}

void TestMenuRefresh::anActionEndedByAnExceptionRunsNothing()
{
    Rig rig;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rig.act([&] {
        rig.list.clear();
        throw std::runtime_error("out of memory");
    }));
    QCOMPARE(rig.checks, 0);
    // The change is still there for the next one.
    rig.act([] {});
    QCOMPARE(rig.checks, 1);
}

QTEST_MAIN(TestMenuRefresh)
#include "tst_menurefresh.moc"
