// When the position display of a playing file refreshes next.
#include "logic/playback/positiontick.h"

#include <QTest>

using namespace kiro;

class TestPositionTick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextTick_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qint64>("expected");
        // Shown and hidden rows with a known position read as the distance to the next step's
        // start plus this slack: from 1499 it is 1 ms to 1500, from 1515 it is 485 ms to 2000.
        const qint64 slack = kPositionTickSlackMs;
        QTest::newRow("start, shown") << qint64(0) << true << 500 + slack;
        QTest::newRow("just before a half second") << qint64(1499) << true << 1 + slack;
        QTest::newRow("on a half second") << qint64(1500) << true << 500 + slack;
        QTest::newRow("just after the slack's landing") << qint64(1515) << true << 485 + slack;
        QTest::newRow("hours in") << qint64(3 * 3600 * 1000 + 260) << true << 240 + slack;
        // Hidden, the steps are longer: from 2100 the next one starts at 4000, 1900 ms away.
        QTest::newRow("hidden, waits for two seconds") << qint64(2100) << false << 1900 + slack;
        QTest::newRow("hidden, just before") << qint64(3999) << false << 1 + slack;
        // Without a position there is no boundary to aim at, so a whole step is waited, with no
        // slack added.
        QTest::newRow("unknown, shown") << qint64(-1) << true << qint64(kPositionStepShownMs);
        QTest::newRow("unknown, hidden") << qint64(-1) << false << qint64(kPositionStepHiddenMs);
    }
    void nextTick()
    {
        QFETCH(qint64, position);
        QFETCH(bool, shown);
        QFETCH(qint64, expected);
        QCOMPARE(nextPositionTickMs(position, shown), expected);
        // Whatever the position, the refresh lands in the next step, after the crossing.
        if (position >= 0) {
            const qint64 step = shown ? kPositionStepShownMs : kPositionStepHiddenMs;
            // For 1499 shown, the landing is 1500 plus the slack: step 3, one after the position's
            // step 2, with just the slack as remainder.
            const qint64 landing = position + expected;
            QCOMPARE(landing / step, position / step + 1);
            QCOMPARE(landing % step, kPositionTickSlackMs);
        }
    }
};

QTEST_APPLESS_MAIN(TestPositionTick)
#include "tst_positiontick.moc"
