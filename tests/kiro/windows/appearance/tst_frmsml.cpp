/*
 * Drives a frmSml the way a user would: buttons are looked up by object name and clicked with
 * simulated mouse events, and the effects are read from two fakes and from signal spies. The fake
 * player counts play, pause and stop calls, while the fake quellin records always-on-top requests.
 * A test calls setLoaded(), setFilePlaying() and setPlayingMark() itself, taking the part of the
 * code that normally drives the window. The fakes are declared before the window, so they outlive
 * it when the locals are destroyed in reverse order.
 */
#include "windows/appearance/frmsml.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/fakequellin.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

class TestFrmSml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void window();
    void startsIdle();
    void loadedStateSwitchesTheTransportButtons();
    void buttonsActOnThePlayerOrAsk();
    void alwaysOnTopFollowsTheCheck();
    void closeHidesAndReports();
    void labelShowsTheTextInGreen();
    void playingMarkPutsTheGlyphBeforeTheName();
    void everyMouseButtonOnTheBackgroundIsTaken_data();
    void everyMouseButtonOnTheBackgroundIsTaken();

private:
    // Searches the window's children by object name and gives null when none matches. layout()
    // checks for null, so a renamed button shows up there as a plain failure.
    QAbstractButton *button(frmSml &w, const QString &name)
    {
        return w.findChild<QAbstractButton *>(name);
    }
};

void TestFrmSml::layout_data()
{
    // The column names are looked up as strings, by QFETCH for the name and by QTEST for the other
    // two, so they must match the spelling used in layout().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QRect>("place");
    // The five transport buttons are 25 wide and start 32 apart (8, 40, 72, 104, 136), which
    // leaves a gap of 7 pixels between neighbours.
    QTest::newRow("start") << "SmlStart" << "Start Player" << QRect(8, 48, 25, 25);
    QTest::newRow("stop player") << "SmlStop" << "Stop Player" << QRect(40, 48, 25, 25);
    QTest::newRow("play") << "SmlPlay" << "Play" << QRect(72, 48, 25, 25);
    QTest::newRow("pause") << "SmlPause" << "Pause" << QRect(104, 48, 25, 25);
    QTest::newRow("stop") << "SmlStp" << "Stop" << QRect(136, 48, 25, 25);
    QTest::newRow("always on top") << "AOT" << "Always on top" << QRect(208, 48, 25, 25);
    // The close button ends at 224 + 17 = 241, just inside the window width of 242 that window()
    // expects.
    QTest::newRow("close") << "SmlClose" << "Close" << QRect(224, 0, 17, 17);
}

void TestFrmSml::layout()
{
    QFETCH(QString, name);
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    QAbstractButton *b = button(w, name);
    QVERIFY(b);
    QTEST(b->toolTip(), "tip");
    // Geometry is relative to the parent widget, so these numbers depend on where the parent of
    // the button lies as well as on the button itself.
    QTEST(b->geometry(), "place");
    QVERIFY(!b->icon().isNull());
}

void TestFrmSml::window()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    QCOMPARE(w.size(), QSize(242, 81));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
    // Construction alone must leave the window hidden; showCompact() is what brings it up.
    QVERIFY(!w.isVisible());
    w.showCompact();
    // Showing a window is asynchronous on most platforms, so the test waits for the exposure
    // instead of relying on show having taken effect.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isVisible());
}

void TestFrmSml::startsIdle()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    QVERIFY(button(w, "SmlStart")->isEnabled());
    // The name is passed as the message because a failure inside a loop would otherwise not tell
    // which button was wrong.
    for (const char *name : {"SmlStop", "SmlPlay", "SmlPause", "SmlStp"})
        QVERIFY2(!button(w, name)->isEnabled(), name);
    QVERIFY(button(w, "AOT")->isEnabled());
    QVERIFY(button(w, "AOT")->isCheckable());
    QVERIFY(!button(w, "AOT")->isChecked());
    QVERIFY(button(w, "SmlClose")->isEnabled());
    QCOMPARE(w.filePlaying(), QString());
}

void TestFrmSml::loadedStateSwitchesTheTransportButtons()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    w.setFilePlaying(QStringLiteral("rock/song.mp3"));
    // The window starts idle, so the sequence covers enabling, disabling and enabling again; a
    // state that could be switched just once would fail on the third pass.
    for (bool loaded : {true, false, true}) {
        w.setLoaded(loaded);
        // Start is the inverse of the other four: it is enabled exactly while nothing is loaded.
        QCOMPARE(button(w, "SmlStart")->isEnabled(), !loaded);
        for (const char *name : {"SmlStop", "SmlPlay", "SmlPause", "SmlStp"})
            QCOMPARE(button(w, name)->isEnabled(), loaded);
        QVERIFY(button(w, "AOT")->isEnabled());
        QVERIFY(button(w, "SmlClose")->isEnabled());
    }
    // The label belongs to whoever drives the window.
    QCOMPARE(w.filePlaying(), QStringLiteral("rock/song.mp3"));
}

// Two kinds of button are told apart here. Pause, Play and SmlStp call the player directly, while
// SmlStart and SmlStop only emit a signal and leave the work to whoever listens. SmlStp stops the
// playback; SmlStop asks for the player itself to be stopped.
void TestFrmSml::buttonsActOnThePlayerOrAsk()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    w.showCompact();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy start(&w, &frmSml::startPlayerClicked);
    QSignalSpy stop(&w, &frmSml::stopPlayerClicked);

    // Disabled buttons cannot be clicked.
    QTest::mouseClick(button(w, "SmlPlay"), Qt::LeftButton);
    QCOMPARE(player.playCalls(), 0);

    QTest::mouseClick(button(w, "SmlStart"), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    // The test answers the start request as the driver would; the clicks that follow need the
    // buttons to be enabled by this call.
    w.setLoaded(true);
    QTest::mouseClick(button(w, "SmlPause"), Qt::LeftButton);
    QTest::mouseClick(button(w, "SmlPlay"), Qt::LeftButton);
    QTest::mouseClick(button(w, "SmlStp"), Qt::LeftButton);
    QCOMPARE(player.pauseCalls(), 1);
    QCOMPARE(player.playCalls(), 1);
    QCOMPARE(player.stopCalls(), 1);
    QTest::mouseClick(button(w, "SmlStop"), Qt::LeftButton);
    QCOMPARE(stop.count(), 1);
    // Counting the start signal again shows that none of the later clicks asked for a second
    // start.
    QCOMPARE(start.count(), 1);
}

void TestFrmSml::alwaysOnTopFollowsTheCheck()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    w.showCompact();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(button(w, "AOT"), Qt::LeftButton);
    QVERIFY(button(w, "AOT")->isChecked());
    // Closing and showing again sits between the two clicks on purpose: the count of 2 further
    // down holds only if neither step sends a request of its own.
    QTest::mouseClick(button(w, "SmlClose"), Qt::LeftButton);
    w.showCompact();
    // Hiding and showing keeps the check.
    QVERIFY(button(w, "AOT")->isChecked());
    QTest::mouseClick(button(w, "AOT"), Qt::LeftButton);
    QVERIFY(!button(w, "AOT")->isChecked());
    QCOMPARE(quellin.alwaysOnTop.size(), 2);
    // Each record pairs the window with the wanted state, so the order true, then false, mirrors
    // checking and unchecking.
    QCOMPARE(quellin.alwaysOnTop[0], (QPair<QWidget *, bool>(&w, true)));
    QCOMPARE(quellin.alwaysOnTop[1], (QPair<QWidget *, bool>(&w, false)));
}

void TestFrmSml::closeHidesAndReports()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    w.showCompact();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Read after the exposure, because a window manager may settle the position only when the
    // window is mapped.
    const QPoint place = w.pos();
    // Starts as true so that the check below fails as well when the slot never runs.
    bool visibleWhenReported = true;
    // The slot runs inside the emission, so it sees the visibility at that moment: the window has
    // to be hidden before closeClicked is emitted, not after.
    connect(&w, &frmSml::closeClicked, this, [&] { visibleWhenReported = w.isVisible(); });
    QSignalSpy closed(&w, &frmSml::closeClicked);
    QTest::mouseClick(button(w, "SmlClose"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!visibleWhenReported);
    QVERIFY(!w.isVisible());
    w.showCompact();
    QCOMPARE(w.pos(), place);
}

void TestFrmSml::labelShowsTheTextInGreen()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    auto *label = w.findChild<QLabel *>(QStringLiteral("lblFilePlaying"));
    QVERIFY(label);
    QCOMPARE(label->pos(), QPoint(8, 24));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    w.setFilePlaying(QStringLiteral("jazz/a rather long name.mp3"));
    QCOMPARE(label->text(), QStringLiteral("jazz/a rather long name.mp3"));
    // The label has to grow with its text; a fixed width would cut a long name.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    w.setFilePlaying(QString());
    QCOMPARE(w.filePlaying(), QString());
}

void TestFrmSml::everyMouseButtonOnTheBackgroundIsTaken_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<bool>("onLabel");
    // The label rows use the other buttons, so between them the rows cover left, right and middle
    // as well as both kinds of place.
    QTest::newRow("left, background") << Qt::LeftButton << false;
    QTest::newRow("right, label") << Qt::RightButton << true;
    QTest::newRow("middle, label") << Qt::MiddleButton << true;
}

void TestFrmSml::everyMouseButtonOnTheBackgroundIsTaken()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(bool, onLabel);
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    w.setFilePlaying(QStringLiteral("some name"));
    w.showCompact();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *label = w.findChild<QLabel *>(QStringLiteral("lblFilePlaying"));
    // The label lets presses through to the window, which starts the move.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The point (180, 10) is bare background: it lies left of the close button, which starts at x
    // = 224, and above the label, whose top is at y = 24.
    const QPoint at = onLabel ? label->geometry().center() : QPoint(180, 10);
    // childAt() skips widgets that are transparent for mouse events, so null means a real press
    // here would reach the window. The check is needed because the simulated press below is sent
    // straight to the window, whatever lies at that point.
    QCOMPARE(w.childAt(at), nullptr);
    QTest::mousePress(&w, mouseButton, {}, at);
    QTest::mouseRelease(&w, mouseButton, {}, at);
    // A press and release on the background must neither hide the window nor reach the player.
    QVERIFY(w.isVisible());
    QCOMPARE(player.playCalls() + player.pauseCalls() + player.stopCalls(), 0);
}

void TestFrmSml::playingMarkPutsTheGlyphBeforeTheName()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml w(player, quellin);
    // isVisible() on a child is true only while its ancestors are visible too, so the glyph checks
    // need a shown window.
    w.show();
    auto *label = w.findChild<QLabel *>(QStringLiteral("lblFilePlaying"));
    auto *glyph = w.findChild<QLabel *>(QStringLiteral("lblPlayingMark"));
    QVERIFY(label && glyph);
    const QString name = QStringLiteral("jazz/a.mp3");
    w.setFilePlaying(name);
    QVERIFY(!w.playingMark());
    QVERIFY(!glyph->isVisible());
    QVERIFY(!label->font().bold());

    w.setPlayingMark(true);
    QVERIFY(w.playingMark());
    QVERIFY(glyph->isVisible());
    QVERIFY(!glyph->pixmap().isNull());
    QVERIFY(label->font().bold());
    // The text is the label's own; the glyph stands before it, on its line.
    QCOMPARE(w.filePlaying(), name);
    // The name has to move right to make room for the glyph; once the mark is removed, the label
    // must be back at (8, 24).
    QVERIFY(glyph->geometry().right() < label->x());
    // The rectangle is a band across the whole window at the height of the label, so this checks
    // the vertical position alone.
    QVERIFY(glyph->geometry().intersects(QRect(0, label->y(), w.width(), label->height())));
    // Bold text is usually wider, so the label must be measured again when the mark changes its
    // font, not only when its text changes.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));

    // An empty label shows no glyph, and the next name is marked again.
    w.setFilePlaying(QString());
    QVERIFY(!glyph->isVisible());
    w.setFilePlaying(name);
    QVERIFY(glyph->isVisible());

    w.setPlayingMark(false);
    QVERIFY(!glyph->isVisible());
    QVERIFY(!label->font().bold());
    QCOMPARE(label->pos(), QPoint(8, 24));
    QCOMPARE(w.filePlaying(), name);
}

QTEST_MAIN(TestFrmSml)
#include "tst_frmsml.moc"
