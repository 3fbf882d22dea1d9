/*
 * Drives the progress dialog of a save through start, setDone and finish, and finds it as a child
 * of the window it belongs to. The dialog exists only between start and finish, and while it does
 * the window takes no clicks. A cancel lasts until the next start.
 */
#include "outside/listfiles/realsaveprogress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace kiro;

class TestRealSaveProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsEntriesAndGoesAway();
    void cancelStopsTheSave();
    void otherWindowsIgnoreInputMeanwhile();
};

void TestRealSaveProgress::countsEntriesAndGoesAway()
{
    QWidget window;
    RealSaveProgress progress(&window);
    progress.setDone(1);    // before start: nothing to update
    QVERIFY(!window.findChild<QProgressDialog *>());

    progress.start(3);
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Reading Durations"));
    QCOMPARE(dialog->maximum(), 3);
    QVERIFY(progress.cancellable());
    QVERIFY(!progress.cancelled());
    progress.setDone(2);
    QCOMPARE(dialog->value(), 2);
    QCOMPARE(dialog->labelText(), QStringLiteral("Reading durations: 2 of 3 entries done"));

    progress.finish();
    QVERIFY(!window.findChild<QProgressDialog *>());
}

void TestRealSaveProgress::cancelStopsTheSave()
{
    QWidget window;
    RealSaveProgress progress(&window);
    progress.start(100);
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    dialog->show();
    // The dialog is shown by hand and waited for, so the click below lands on a visible button.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(progress.cancelled());
    progress.setDone(5);    // late progress after the cancel shows nothing new
    // Only that 5 did not arrive is checked, not which value the dialog is left with.
    QVERIFY(dialog->value() != 5);
    progress.finish();

    // The next save starts afresh.
    progress.start(2);
    QVERIFY(!progress.cancelled());
    progress.finish();
}

void TestRealSaveProgress::otherWindowsIgnoreInputMeanwhile()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Play"), &window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    RealSaveProgress progress(&window);
    progress.start(10);
    // Before the dialog has come up, a click on the window does nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 0);
    progress.finish();

    // The same click now counts, so it was the save that blocked the first one and not a badly
    // placed button.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestRealSaveProgress)
#include "tst_realsaveprogress.moc"
