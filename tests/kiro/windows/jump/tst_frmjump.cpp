// The jump window as a user drives it: typing narrows, arrows move, Enter plays, Esc closes.
#include "logic/playlist/playlist.h"
#include "windows/jump/frmjump.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace kiro;

// The list is declared before the window in each test because the window goes on following it, as
// the append after closing shows; it has to be destroyed last.
class TestFrmJump : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typeMoveAndPlay()
    {
        PlayList list;
        list.appendPaths({"/m/Jazz/alpha.mp3", "/m/Rock/beta.mp3", "/m/Rock/gamma.mp3", "/m/Jazz/delta.mp3"});
        frmJump window(list, nullptr);
        QSignalSpy chosen(&window, &frmJump::entryChosen);
        QSignalSpy play(&window, &frmJump::playRequested);
        window.show();
        window.start(3);
        // listRow() turns a row among the matches into a row of the playlist. The two are the same
        // only while nothing is filtered out.
        QCOMPARE(window.results().listRow(window.matchList()->currentIndex().row()), 3);

        // Matches beta (1) and gamma (2) by their folder, whatever the case of the letters.
        QTest::keyClicks(window.textBox(), "rock");
        QCOMPARE(window.results().rowCount(), 2);
        QCOMPARE(chosen.last().at(0).toInt(), 1); // the first match is chosen
        // The arrow key is sent to the text box, yet it moves the choice in the list, so the user
        // can go on typing.
        QTest::keyClick(window.textBox(), Qt::Key_Down);
        QCOMPARE(chosen.last().at(0).toInt(), 2);
        // Focus is required only if the window is active, since some platforms do not activate
        // test windows.
        QVERIFY(window.textBox()->hasFocus() || !window.isActiveWindow());
        QTest::keyClick(window.textBox(), Qt::Key_Up);
        QCOMPARE(chosen.last().at(0).toInt(), 1);
        // Adds to the text already there: "rock gam" needs both parts to match, which leaves only
        // gamma.
        QTest::keyClicks(window.textBox(), " gam");
        QCOMPARE(window.results().rowCount(), 1);
        QTest::keyClick(window.textBox(), Qt::Key_Return);
        QCOMPARE(play.size(), 1);
        // The signal carries the playlist index 2, not row 0 among the matches.
        QCOMPARE(play.at(0).at(0).toInt(), 2);
        QVERIFY(!window.isVisible());
        // Closed, it searches nothing, so later edits of the list cost it nothing.
        QVERIFY(window.results().query().isEmpty());
        list.appendPaths({"/m/Rock/epsilon.mp3"});
        // An empty query matches everything, so the appended entry appears as well.
        QCOMPARE(window.results().rowCount(), list.count());
    }

    void escapeCloses()
    {
        PlayList list;
        list.appendPaths({"/m/a.mp3"});
        frmJump window(list, nullptr);
        QSignalSpy play(&window, &frmJump::playRequested);
        window.show();
        window.start(0);
        QTest::keyClick(window.textBox(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(play.size(), 0);
    }

    void noMatchPlaysNothing()
    {
        PlayList list;
        list.appendPaths({"/m/a.mp3"});
        frmJump window(list, nullptr);
        QSignalSpy play(&window, &frmJump::playRequested);
        window.show();
        window.start(0);
        QTest::keyClicks(window.textBox(), "zzz");
        QCOMPARE(window.results().rowCount(), 0);
        QTest::keyClick(window.textBox(), Qt::Key_Return);
        QCOMPARE(play.size(), 0);
        // With no match, Enter does nothing at all, so the window stays open and the text can be
        // corrected.
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestFrmJump)
#include "tst_frmjump.moc"
