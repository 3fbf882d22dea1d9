// Keys in the main window's list: Return and Enter play the selected entry as a double
// click does, Space pauses and resumes; neither does anything else in the list.
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/mainwindow/threeentries.h"

#include <QListView>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

class TestMainKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterPlaysTheSelectedEntry_data();
    void enterPlaysTheSelectedEntry();
    void enterOnAnEmptyListDoesNothing();
    void spacePausesAndResumesTheLoadedFile();
    void spaceWithNothingLoadedLeavesEverythingAlone();
};

void TestMainKeys::enterPlaysTheSelectedEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("playingBefore");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::newRow("Return while another entry plays") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
}

void TestMainKeys::enterPlaysTheSelectedEntry()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, playingBefore);
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    QStringList expected;
    if (playingBefore) {
        rig.action("mnuPlay")->trigger();
        expected.append(rig.player.fileName());
    }
    // Random pressed: a double click plays exactly the chosen entry and does not mark it.
    rig.action("tbRandom")->setChecked(true);
    rig.clickRow(2);
    rig.list()->setFocus();

    QTest::keyClick(rig.list(), Qt::Key(key), modifiers);

    expected.append(kThree[2]);
    QCOMPARE(rig.player.loaded(), expected);
    QCOMPARE(w.playList().SelectedEntry(), 2);
    QVERIFY(!w.playList().RandomDone(2));
    QVERIFY(rig.action("mnuStop")->isEnabled());
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 3 of 3 (/music/pop/three.mp3)"));
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("pop/three.mp3"));
}

void TestMainKeys::enterOnAnEmptyListDoesNothing()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    rig.list()->setFocus();
    QTest::keyClick(rig.list(), Qt::Key_Return);
    QVERIFY(rig.player.loaded().isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    QVERIFY(!rig.action("mnuStop")->isEnabled());
}

void TestMainKeys::spacePausesAndResumesTheLoadedFile()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree);
    QVERIFY(rig.showAndActivate());
    rig.clickRow(1);
    rig.list()->setFocus();
    QTest::keyClick(rig.list(), Qt::Key_Return);
    QCOMPARE(rig.player.fileName(), kThree[1]);
    const QString title = w.windowTitle();

    // The file is still opening (no state reported yet): Space pauses it.
    QTest::keyClick(rig.list(), Qt::Key_Space);
    QCOMPARE(rig.player.pauseCalls(), 1);
    QCOMPARE(rig.player.playCalls(), 0);
    QCOMPARE(w.playback().playState(), PlayState::Paused);

    QTest::keyClick(rig.list(), Qt::Key_Space);
    QCOMPARE(rig.player.playCalls(), 1);
    QCOMPARE(w.playback().playState(), PlayState::Playing);

    QTest::keyClick(rig.list(), Qt::Key_Space);
    QCOMPARE(rig.player.pauseCalls(), 2);
    QCOMPARE(w.playback().playState(), PlayState::Paused);

    // Pausing and resuming neither move on nor load anything else, nor touch the list.
    QCOMPARE(rig.player.loaded(), QStringList{kThree[1]});
    QCOMPARE(w.playList().SelectedEntry(), 1);
    QCOMPARE(rig.viewSelectedRow(), 1);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(rig.action("mnuStop")->isEnabled());

    // The last entry finished and stays loaded: Space plays it again.
    rig.clickRow(2);
    rig.list()->setFocus();
    QTest::keyClick(rig.list(), Qt::Key_Return);
    rig.player.finish();
    QCOMPARE(rig.player.fileName(), kThree[2]);
    QTest::keyClick(rig.list(), Qt::Key_Space);
    QCOMPARE(rig.player.playCalls(), 2);
    QCOMPARE(w.playback().playState(), PlayState::Playing);
}

void TestMainKeys::spaceWithNothingLoadedLeavesEverythingAlone()
{
    Rig rig;
    frmMain &w = rig.open();
    // A name that starts with a blank: the list's type-ahead would jump to it on Space.
    rig.addEntries(kThree + QStringList{QStringLiteral("/music/ blank first.mp3")});
    w.setShowMode(1);
    QVERIFY(rig.showAndActivate());
    const int blankRow = int(rig.shownNames().indexOf(QStringLiteral(" blank first.mp3")));
    QVERIFY(blankRow >= 0);
    const int chosen = blankRow == 0 ? 1 : 0;
    rig.clickRow(chosen);
    rig.list()->setFocus();
    const QString title = w.windowTitle();

    QTest::keyClick(rig.list(), Qt::Key_Space);

    QVERIFY(rig.player.loaded().isEmpty());
    QCOMPARE(rig.player.playCalls(), 0);
    QCOMPARE(rig.player.pauseCalls(), 0);
    QCOMPARE(w.playList().SelectedEntry(), chosen);
    QCOMPARE(rig.viewSelectedRow(), chosen);
    QCOMPARE(rig.list()->currentIndex().row(), chosen);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(rig.action("mnuPlay")->isEnabled());

    // Stopped again after playing: Space still does nothing.
    rig.action("mnuPlay")->trigger();
    rig.action("mnuStop")->trigger();
    const QStringList loaded = rig.player.loaded();
    QTest::keyClick(rig.list(), Qt::Key_Space);
    QCOMPARE(rig.player.loaded(), loaded);
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.player.playCalls(), 0);
    QCOMPARE(w.playList().SelectedEntry(), chosen);
}

QTEST_MAIN(TestMainKeys)
#include "tst_mainkeys.moc"
