/*
 * Checks a picture button and the icons bundled for it: that each listed icon really draws
 * something at small sizes, that clicks count only while the button is enabled, and that the icon
 * is scaled with the button. The icon test uses QIcon alone, without a button.
 */
#include "outside/player/softbttn.h"

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

class TestSoftBttn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bundledIconsDraw_data();
    void bundledIconsDraw();
    void clickOnlyWhenEnabled();
    void pictureFollowsSize();
};

void TestSoftBttn::bundledIconsDraw_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"search", "refresh", "play", "stop", "repeat", "random", "start",
                             "stopplayer", "pause", "alwaysontop", "close", "tonvella", "previous", "next"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSoftBttn::bundledIconsDraw()
{
    QFETCH(QString, name);
    const QIcon icon(":/icons/" + name + ".svg");
    // A QIcon made from a file name can be non-null and still draw nothing, which is why the
    // pixels are counted below.
    QVERIFY(!icon.isNull());
    for (int side : {16, 24}) {
        const QImage image = icon.pixmap(side, side).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        int painted = 0;
        // Counts pixels more than half opaque, so faint smoothed edges do not help. The limit is a
        // tenth, rounded down: 25 of 256 at side 16, and 57 of 576 at side 24.
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                painted += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
        // Legible: a clear share of the square carries the picture.
        QVERIFY2(painted >= side * side / 10, qPrintable(QString::number(painted)));
    }
}

void TestSoftBttn::clickOnlyWhenEnabled()
{
    kiro::SoftBttn button(QStringLiteral(":/icons/play.svg"));
    button.setToolTip(QStringLiteral("Play"));
    button.resize(25, 25);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The count stays at 1 after the disabled click. The third click shows that enabling brings
    // the button back.
    QCOMPARE(clicked.count(), 1);
    button.setEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(button.toolTip(), QStringLiteral("Play"));
    QVERIFY(!button.isCheckable());
}

void TestSoftBttn::pictureFollowsSize()
{
    kiro::SoftBttn button;
    QVERIFY(button.icon().isNull());
    button.setPicture(QStringLiteral(":/icons/close.svg"));
    QCOMPARE(button.picture(), QStringLiteral(":/icons/close.svg"));
    QVERIFY(!button.icon().isNull());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    button.resize(17, 17);
    // The icon is a square four pixels less than the button's shorter side: 17 gives 13, and 40 by
    // 25 gives 25 - 4 = 21.
    QCOMPARE(button.iconSize(), QSize(13, 13));
    button.resize(40, 25);
    QCOMPARE(button.iconSize(), QSize(21, 21));
    // The preferred size does not grow with the picture, so layouts settle.
    const QSize hint = button.sizeHint();
    button.resize(hint);
    QCOMPARE(button.sizeHint(), hint);

    // An empty name removes the picture, back to the null icon of a button built without one.
    button.setPicture(QString());
    QVERIFY(button.icon().isNull());
}

QTEST_MAIN(TestSoftBttn)
#include "tst_softbttn.moc"
