/*
 * Drives RealFileDialog through real modal dialogs. Since askSave and askOpen return once their
 * dialog is closed, a test first queues a callback with whenShown, which then inspects the dialog,
 * picks a type or file and accepts or rejects it from inside. The chosen file comes back as the
 * return value and the chosen type as filterIndex, which the object keeps from one call to the
 * next. The conversion of filter strings is checked without a dialog.
 */
#include "logic/listfiles/listfileformat.h"
#include "outside/desktop/realfiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kiro;

namespace {

// Runs `act` on the file dialog once it is shown modally.
void whenShown(std::function<void(QFileDialog *)> act)
{
    // The timer fires inside the dialog's own event loop, so whenShown has to be called before the
    // blocking ask. If no modal file dialog is up yet, it queues itself again. The callback is
    // copied, as the parameter is gone by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            whenShown(act);
            return;
        }
        act(dialog);
    });
}

} // namespace

class TestRealFileDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameFilters();
    void showsTitleTypesAndKeepsThePosition();
    void openAcceptsExistingFilesOnly();
};

void TestRealFileDialog::nameFilters()
{
    // Each label keeps its own parentheses and gets a second pair, from which Qt takes the
    // patterns. The pattern *.* becomes *, which also matches names without a dot.
    QCOMPARE(RealFileDialog::qtNameFilters(ListFileFormat::saveFilter()),
             QStringList({QStringLiteral("M3U Playlist (*.m3u) (*.m3u)"), QStringLiteral("List (*.lst) (*.lst)"),
                          QStringLiteral("Tab Separated Values (*.tsv) (*.tsv)"),
                          QStringLiteral("All files (*.*) (*)")}));
    const QStringList media = RealFileDialog::qtNameFilters(ListFileFormat::mediaFilter());
    QCOMPARE(media.size(), 18);
    // Semicolons between patterns become the spaces Qt expects.
    QCOMPARE(media.at(3), QStringLiteral("MIDI Sequence (*.mid;*.rmi) (*.mid *.rmi)"));
    QCOMPARE(media.at(11), QStringLiteral("Ogg Vorbis (*.ogg;*.oga) (*.ogg *.oga)"));
    QVERIFY(RealFileDialog::qtNameFilters(QString()).isEmpty());
}

void TestRealFileDialog::showsTitleTypesAndKeepsThePosition()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RealFileDialog fle;
    const QString target = dir.filePath(QStringLiteral("typed.tsv"));

    QString title;
    QStringList shownTypes;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    // Starts non-empty, so the empty suffix compared below must come from the dialog.
    QString defaultSuffix = QStringLiteral("unset");
    QString offeredFirst;
    whenShown([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        acceptMode = dialog->acceptMode();
        defaultSuffix = dialog->defaultSuffix();
        // This combo box exists in Qt's own dialog, not in a native one; without it shownTypes
        // stays empty and the comparison below fails.
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                shownTypes.append(types->itemText(i));
        }
        offeredFirst = dialog->selectedNameFilter();
        dialog->selectNameFilter(QStringLiteral("Tab Separated Values (*.tsv) (*.tsv)"));
        dialog->selectFile(target);
        // accept is protected in QFileDialog, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    QCOMPARE(fle.askSave(QStringLiteral("Save List"), ListFileFormat::saveFilter()), std::optional<QString>(target));
    // Positions count from 1: the tab separated type is third of four.
    QCOMPARE(fle.filterIndex(), 3);
    QCOMPARE(offeredFirst, QStringLiteral("M3U Playlist (*.m3u)"));
    QCOMPARE(title, QStringLiteral("Save List"));
    QCOMPARE(acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(defaultSuffix, QString());
    QCOMPARE(shownTypes, QStringList({QStringLiteral("M3U Playlist (*.m3u)"), QStringLiteral("List (*.lst)"),
                                      QStringLiteral("Tab Separated Values (*.tsv)"),
                                      QStringLiteral("All files (*.*)")}));

    // The next caller is offered the same position; a cancel leaves it.
    QString offered;
    whenShown([&](QFileDialog *dialog) {
        offered = dialog->selectedNameFilter();
        dialog->reject();
    });
    QCOMPARE(fle.askOpen(QStringLiteral("Load List"), ListFileFormat::loadFilter()), std::nullopt);
    // Position 3 is carried over from the save dialog, though it means a different type in this
    // filter.
    QCOMPARE(offered, QStringLiteral("Text Document (*.txt)"));
    QCOMPARE(fle.filterIndex(), 3);

    // A position beyond a shorter filter offers the first type.
    whenShown([&](QFileDialog *dialog) {
        offered = dialog->selectedNameFilter();
        dialog->selectNameFilter(QStringLiteral("B (*.b) (*.b)"));
        dialog->reject();
    });
    // Two types leave nothing at position 3, so the first is offered. Picking B and then
    // cancelling changes nothing, and 3 is kept.
    QCOMPARE(fle.askOpen(QStringLiteral("Two"), QStringLiteral("A (*.a)|*.a|B (*.b)|*.b")), std::nullopt);
    QCOMPARE(offered, QStringLiteral("A (*.a)"));
    QCOMPARE(fle.filterIndex(), 3);
}

void TestRealFileDialog::openAcceptsExistingFilesOnly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("a.wav"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RealFileDialog fle;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenShown([&](QFileDialog *dialog) {
        mode = dialog->fileMode();
        dialog->selectNameFilter(QStringLiteral("Wave Sound (*.wav) (*.wav)"));
        dialog->selectFile(existing);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    QCOMPARE(fle.askOpen(QStringLiteral("Add File"), ListFileFormat::mediaFilter()), std::optional<QString>(existing));
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(fle.filterIndex(), 2);
}

// Dialogs are widgets, so this needs the full QApplication.
QTEST_MAIN(TestRealFileDialog)
#include "tst_realfiledialog.moc"
