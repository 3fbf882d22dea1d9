/*
 * Drives a player panel as a user would, by mouse and keyboard, and checks which positions in the
 * track it asks for and what elapsed time it shows. Each test builds its own Shown, a visible and
 * loaded panel in a ten minute track, then feeds it times through setTimes and listens to the
 * panel's signals with spies. Positions are in milliseconds throughout, in the slider's values as
 * in the seek reports. The spies are created after the starting times are set, so they count only
 * what the simulated input causes.
 */
#include "outside/player/playerpanel.h"
#include "outside/player/seekslider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using kiro::PlayerPanel;
using kiro::SeekSlider;

namespace {

constexpr qint64 kLengthMs = 600000; // ten minutes

// A panel one minute into the track, so the handle rests about a tenth of the way along. The two
// child pointers belong to the panel and must not outlive it.
struct Shown {
    PlayerPanel panel;
    SeekSlider *seek = nullptr;
    QLabel *elapsed = nullptr;

    Shown()
    {
        panel.resize(600, 60);
        panel.setLoaded(true);
        panel.setTimes(60000, kLengthMs);
        panel.show();
        // The children are found by object name and type. findChild gives null when either
        // differs, so renaming them in the panel has to be matched here.
        seek = panel.findChild<SeekSlider *>(QStringLiteral("seek"));
        elapsed = panel.findChild<QLabel *>(QStringLiteral("elapsed"));
    }

    // Where the style draws the handle, in the slider's own coordinates, as the mouse events need
    // it. QSlider's initStyleOption is protected, so the option is filled in by hand from the
    // public getters.
    QRect handle() const
    {
        QStyleOptionSlider option;
        option.initFrom(seek);
        option.orientation = Qt::Horizontal;
        option.minimum = seek->minimum();
        option.maximum = seek->maximum();
        option.sliderPosition = seek->sliderPosition();
        option.sliderValue = seek->value();
        option.singleStep = seek->singleStep();
        option.pageStep = seek->pageStep();
        option.rect = seek->rect();
        return seek->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, seek);
    }
};

} // namespace

class TestPlayerPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickJumpsToThePoint_data();
    void clickJumpsToThePoint();
    void keysStepInSeconds_data();
    void keysStepInSeconds();
    void dragShowsTheHandleTime();
    void previousAndNextReport();
};

void TestPlayerPanel::clickJumpsToThePoint_data()
{
    QTest::addColumn<double>("fraction");
    QTest::newRow("near the start") << 0.1;
    QTest::newRow("middle") << 0.5;
    QTest::newRow("three quarters") << 0.75;
    QTest::newRow("near the end") << 0.95;
}

void TestPlayerPanel::clickJumpsToThePoint()
{
    QFETCH(double, fraction);
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
    QVERIFY(shown.seek);
    // The handle starts at the far end from the point clicked.
    shown.panel.setTimes(fraction < 0.5 ? kLengthMs : 0, kLengthMs);
    QSignalSpy seeks(&shown.panel, &PlayerPanel::seekRequested);

    const QPoint at(int(shown.seek->width() * fraction), shown.seek->height() / 2);
    QVERIFY2(!shown.handle().contains(at), "the point must be off the handle");
    QTest::mouseClick(shown.seek, Qt::LeftButton, {}, at);

    QVERIFY(!seeks.isEmpty());
    const qint64 landed = seeks.last().at(0).toLongLong();
    // The handle's width blurs the mapping at the ends; a page step of the old groove
    // click would land a few milliseconds from the start.
    QVERIFY2(qAbs(landed - qint64(kLengthMs * fraction)) < kLengthMs / 10, qPrintable(QString::number(landed)));
    // The tolerance above is strict: for 0.1 the target is 60000 and the limit is 60000, so
    // landing on 0 fails. This line then ties the report exactly to the slider's own mapping of
    // that pixel.
    QCOMPARE(landed, qint64(shown.seek->valueAt(at.x())));
    // A click on the groove must not leave the slider held, as if a drag were still going on.
    QVERIFY(!shown.seek->isSliderDown());
}

void TestPlayerPanel::keysStepInSeconds_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("to");
    // Arrows move by 5000 ms and the page keys by 30000 ms. Near an end the result is clamped:
    // 2000 - 5000 gives 0, and 599000 + 5000 gives 600000.
    QTest::newRow("Right") << qint64(60000) << int(Qt::Key_Right) << qint64(65000);
    QTest::newRow("Left") << qint64(60000) << int(Qt::Key_Left) << qint64(55000);
    QTest::newRow("Left near the start") << qint64(2000) << int(Qt::Key_Left) << qint64(0);
    QTest::newRow("Page Up") << qint64(60000) << int(Qt::Key_PageUp) << qint64(90000);
    QTest::newRow("Page Down") << qint64(60000) << int(Qt::Key_PageDown) << qint64(30000);
    QTest::newRow("Right near the end") << kLengthMs - 1000 << int(Qt::Key_Right) << kLengthMs;
    QTest::newRow("Home") << qint64(60000) << int(Qt::Key_Home) << qint64(0);
    QTest::newRow("End") << qint64(60000) << int(Qt::Key_End) << kLengthMs;
}

void TestPlayerPanel::keysStepInSeconds()
{
    QFETCH(qint64, from);
    QFETCH(int, key);
    QFETCH(qint64, to);
    Shown shown;
    shown.panel.setTimes(from, kLengthMs);
    QSignalSpy seeks(&shown.panel, &PlayerPanel::seekRequested);

    QTest::keyClick(shown.seek, Qt::Key(key));

    // One key press makes exactly one report, carrying the position already stepped and clamped.
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.at(0).at(0).toLongLong(), to);
}

void TestPlayerPanel::dragShowsTheHandleTime()
{
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
    QSignalSpy seeks(&shown.panel, &PlayerPanel::seekRequested);
    const QPoint grip = shown.handle().center();
    // Three quarters along keeps the drop clear of the starting tenth, and the grip's own height
    // keeps the move horizontal.
    const QPoint drop(shown.seek->width() * 3 / 4, grip.y());

    QTest::mousePress(shown.seek, Qt::LeftButton, {}, grip);
    QVERIFY(shown.seek->isSliderDown());
    // A move has no button of its own, so the first argument is NoButton, while the held left
    // button is passed in the button state.
    QMouseEvent move(QEvent::MouseMove, drop, shown.seek->mapToGlobal(drop), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.seek, &move);
    const qint64 handleAt = shown.seek->sliderPosition();
    QVERIFY(handleAt > kLengthMs / 2);
    QCOMPARE(shown.elapsed->text(), PlayerPanel::formatTime(handleAt));
    // The player's own ticks do not pull the label or the handle back mid-drag.
    shown.panel.setTimes(61000, kLengthMs);
    QCOMPARE(shown.elapsed->text(), PlayerPanel::formatTime(handleAt));
    // Moving the handle only previews the time. The seek is reported once, on release, with the
    // position the handle already had, because the release is at the same point as the move.
    QCOMPARE(seeks.count(), 0);

    QTest::mouseRelease(shown.seek, Qt::LeftButton, {}, drop);
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.at(0).at(0).toLongLong(), handleAt);
    shown.panel.setTimes(handleAt, kLengthMs);
    QCOMPARE(shown.elapsed->text(), PlayerPanel::formatTime(handleAt));
}

void TestPlayerPanel::previousAndNextReport()
{
    Shown shown;
    // Shown starts out loaded, so the file is taken away first to see both buttons disabled.
    shown.panel.setLoaded(false);
    auto *previous = shown.panel.findChild<QAbstractButton *>(QStringLiteral("previous"));
    auto *next = shown.panel.findChild<QAbstractButton *>(QStringLiteral("next"));
    QVERIFY(previous && next);
    QVERIFY(!previous->isEnabled() && !next->isEnabled());
    shown.panel.setLoaded(true);
    QSignalSpy back(&shown.panel, &PlayerPanel::previousClicked);
    QSignalSpy on(&shown.panel, &PlayerPanel::nextClicked);

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(on.count(), 1);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(back.count(), 1);

    // Shortcuts of their own, clear of the menus' Ctrl+P, Ctrl+S and the rest.
    shown.panel.activateWindow();
    // Shortcuts are matched against the active window, so the keys would go nowhere before this
    // holds.
    QVERIFY(QTest::qWaitForWindowActive(&shown.panel));
    // A button's shortcut presses it visibly: the click follows a moment later.
    QTest::keyClick(shown.panel.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(on.count(), 2);
    QTest::keyClick(shown.panel.windowHandle(), Qt::Key_B, Qt::ControlModifier);
    QTRY_COMPARE(back.count(), 2);
    // The second shortcut must reach only its own button, so the count for next stays at 2.
    QCOMPARE(on.count(), 2);
}

QTEST_MAIN(TestPlayerPanel)
#include "tst_playerpanel.moc"
