#include "outside/listfiles/realsaveprogress.h"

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
    QCOMPARE(dialog->maximum(), 3);
    QVERIFY(!dialog->findChild<QPushButton *>());
    progress.setDone(2);
    QCOMPARE(dialog->value(), 2);
    QCOMPARE(dialog->labelText(), QStringLiteral("Reading durations: 2 of 3 entries done"));

    progress.finish();
    QVERIFY(!window.findChild<QProgressDialog *>());
}

QTEST_MAIN(TestRealSaveProgress)
#include "tst_realsaveprogress.moc"
