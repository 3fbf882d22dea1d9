// The real dialogs belong to the main window once it is adopted: each is centred on it,
// kept above it and has no taskbar entry of its own.

#include "windows/mainwindow/mainwindowrig.h"
#include "app/realoutside.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

using namespace kiro;
using namespace kiro::test;

// Drives the dialog services of a RealOutside that has adopted a shown window, and reads from the
// dialogs themselves who their parent is and, for two of them, how modal they are. The file dialog
// and the message box hold up their caller, so a handler set up before the call inspects and
// rejects them; the progress dialog is looked up among the window's children once start() has
// returned.
class TestRealOutside : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogsBelongToTheAdoptedWindow();
};

void TestRealOutside::dialogsBelongToTheAdoptedWindow()
{
    RealOutside outside;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    outside.adopt(&window);

    bool seen = false;
    QWidget *fileDialogParent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    whenModal<QFileDialog>(
        [&](QFileDialog *dialog) {
            fileDialogParent = dialog->parentWidget();
            modality = dialog->windowModality();
            dialog->reject();
        },
        &seen);
    // Returns only after the handler above has rejected the dialog; a cancelled choice comes back
    // as std::nullopt.
    QCOMPARE(outside.fileDialog.askOpen(QStringLiteral("Load List"), QStringLiteral("All files|*.*")), std::nullopt);
    QVERIFY(seen);
    QCOMPARE(fileDialogParent, &window);
    QCOMPARE(modality, Qt::ApplicationModal);

    QWidget *boxParent = nullptr;
    whenModal<QMessageBox>(
        [&](QMessageBox *box) {
            boxParent = box->parentWidget();
            box->reject();
        },
        &seen);
    outside.messages.show(QStringLiteral("Save Error"), QStringLiteral("text"), MessageBoxes::Buttons::Ok,
                          MessageBoxes::Icon::Critical);
    QVERIFY(seen);
    QCOMPARE(boxParent, &window);

    outside.saveProgress.start(3);
    // Doubles as the parent check: a progress dialog outside this window's children gives null.
    auto *progress = window.findChild<QProgressDialog *>();
    QVERIFY(progress);
    QCOMPARE(progress->windowModality(), Qt::WindowModal);
    outside.saveProgress.finish();
}

QTEST_MAIN(TestRealOutside)
#include "tst_realoutside.moc"
