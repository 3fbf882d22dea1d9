// Files as people have them today: every media type the player plays is found by a
// search, offered by Add file and Add many files, taken by a drop and opened from the
// command line. Each file is made here, in a private folder, by the media tools.
#include "fakes/fakedrivelist.h"
#include "fakes/mediafiles.h"
#include "logic/listfiles/listfileformat.h"
#include "interfaces/filedialog.h"
#include "trawlex/patternlist.h"
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/search/frmaddmany.h"
#include "windows/search/frmopts.h"

#include <QComboBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kiro;
using namespace kiro::test;

namespace {

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestMainFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchForAllTypesFindsEveryFile();
    void addFileOffersEveryType_data();
    void addFileOffersEveryType();
    void addManyListsEveryType();
    void dropOfTheFolderAndOfTheFiles();
    void commandLine_data();
    void commandLine();
    void binaryFileOnTheCommandLine();

private:
    // One row for each file made, named by its extension.
    void addMadeRows();

    QTemporaryDir m_music;
    QStringList m_made;    // every file made, each in a folder of its type's name
    QStringList m_skipped; // why a type could not be made here
};

void TestMainFormats::initTestCase()
{
    QVERIFY(m_music.isValid());
    for (const QString &extension : MediaFiles::extensions()) {
        const QString folder = m_music.filePath(extension);
        QVERIFY(QDir().mkpath(folder));
        QString why;
        const QString path = MediaFiles::make(folder, QStringLiteral("tone"), extension, 0.3, &why);
        if (path.isEmpty())
            m_skipped.append(extension + QStringLiteral(": ") + why);
        else
            m_made.append(path);
    }
    if (!m_skipped.isEmpty())
        qInfo("Types left out here: %s", qPrintable(m_skipped.join(QStringLiteral("; "))));
    if (m_made.isEmpty())
        QSKIP("No media tool on this machine makes any of the types");
    // A file of no media type, which no search for media types finds.
    QFile notes(m_music.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
}

void TestMainFormats::searchForAllTypesFindsEveryFile()
{
    Rig rig;
    rig.quellin.folders = {m_music.path()};
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());

    bool seen = false;
    whenModal<frmOpts>([&](frmOpts *dialog) {
        auto *types = dialog->findChild<QTreeWidget *>(QStringLiteral("lvTypes"));
        types->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog->findChild<QComboBox *>(QStringLiteral("txtDL"))->setEditText(m_music.path());
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }, &seen);
    QTest::keyClick(&w, Qt::Key_F3);
    QVERIFY(seen);
    QCOMPARE(sorted(w.playList().paths()), sorted(m_made));
}

void TestMainFormats::addMadeRows()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : m_made)
        QTest::newRow(qPrintable(QFileInfo(path).suffix())) << path;
}

void TestMainFormats::addFileOffersEveryType_data()
{
    addMadeRows();
}

void TestMainFormats::addFileOffersEveryType()
{
    QFETCH(QString, path);
    const QList<FileDialog::FileType> types = FileDialog::parseFilter(ListFileFormat::mediaFilter());
    const QString name = QFileInfo(path).fileName();
    // "All Media Types", and one type of its own besides "All files".
    QVERIFY(trawlex::PatternList(types.first().patterns.join(QLatin1Char(';'))).matches(name));
    int own = 0;
    for (qsizetype i = 1; i + 1 < types.size(); ++i) {
        if (trawlex::PatternList(types.at(i).patterns.join(QLatin1Char(';'))).matches(name))
            ++own;
    }
    QCOMPARE(own, 1);

    // The command itself, through the shared dialog.
    Rig rig;
    frmMain &w = rig.open();
    rig.fileDialog.answers = {FakeFileDialog::choose(path, 1)};
    rig.action("mnuAddfile")->trigger();
    QCOMPARE(rig.fileDialog.shown.size(), 1);
    QCOMPARE(rig.fileDialog.shown.first().filter, ListFileFormat::mediaFilter());
    QCOMPARE(w.playList().paths(), QStringList{path});
}

void TestMainFormats::addManyListsEveryType()
{
    PlayList list;
    RecordingMessageBoxes messages;
    FakeFolderChooser chooser;
    FakeDriveList drives;
    for (const QString &path : m_made) {
        frmAddMany dialog({list, messages, chooser, drives, QFileInfo(path).path()});
        auto *fle = dialog.findChild<QListWidget *>(QStringLiteral("fle"));
        // Entry 0, "All Media Types", lists it.
        QCOMPARE(fle->count(), 1);
        QCOMPARE(fle->item(0)->text(), QFileInfo(path).fileName());
        fle->item(0)->setSelected(true);
        dialog.cmdOK_Click();
    }
    QCOMPARE(sorted(list.paths()), sorted(m_made));
}

void TestMainFormats::dropOfTheFolderAndOfTheFiles()
{
    Rig rig;
    rig.quellin.folders = {m_music.path()};
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());

    // A folder dropped on the list is searched for every media type.
    QVERIFY(dropOn(rig.list(), {QUrl::fromLocalFile(m_music.path())}));
    QTRY_COMPARE(w.playList().count(), m_made.size());
    QCOMPARE(sorted(w.playList().paths()), sorted(m_made));

    rig.action("mnuClear")->trigger();
    QList<QUrl> urls;
    for (const QString &path : m_made)
        urls.append(QUrl::fromLocalFile(path));
    QVERIFY(dropOn(rig.list(), urls));
    QTRY_COMPARE(w.playList().count(), m_made.size());
    QCOMPARE(sorted(w.playList().paths()), sorted(m_made));
}

void TestMainFormats::commandLine_data()
{
    addMadeRows();
}

void TestMainFormats::commandLine()
{
    QFETCH(QString, path);
    Rig rig;
    rig.quellin.files = {path};
    frmMain &w = rig.open({path});
    QVERIFY(rig.showAndActivate());
    w.processStartupFile();

    QCOMPARE(w.playList().paths(), QStringList{path});
    QCOMPARE(rig.player.fileName(), path);
    QVERIFY(rig.messages.boxes.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 1 of 1 (%1)").arg(path));
}

void TestMainFormats::binaryFileOnTheCommandLine()
{
    // An executable: NUL bytes, no media type. Read as a list it gave hundreds of lines.
    const QString path = m_music.filePath(QStringLiteral("program"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), path));
    Rig rig;
    rig.quellin.files = {path};
    frmMain &w = rig.open({path});
    QVERIFY(rig.showAndActivate());
    w.processStartupFile();

    QVERIFY(w.playList().isEmpty());
    QCOMPARE(rig.player.fileName(), QString());
    QCOMPARE(rig.messages.boxes.size(), 1);
    QCOMPARE(rig.messages.boxes.first().title, QStringLiteral("Open File"));
    QVERIFY(rig.messages.boxes.first().text.contains(path));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
}

QTEST_MAIN(TestMainFormats)
#include "tst_mainformats.moc"
