// Add file, Remove, Replace, Clear list and Load list as the main window runs them.
#include "logic/listfiles/listcommandsrig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace kiro;
using namespace kiro::test;
using Answer = MessageBoxes::Answer;

// Each test builds a Rig of its own and runs commands through act(), which settles the menu
// refresh first. The list changes made while setting up are therefore not counted in checks, which
// tells only what the command itself caused.
class TestListCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, not once for the class.
    void init();
    void addFileKeepsPlayback();
    void removeStopsAndClearsMarks();
    void removeTheLastEntry();
    void replaceClearsTheMarkAndStops();
    void clearThenCheckMenus();
    void loadAsksWhenTheListHasEntries_data();
    void loadAsksWhenTheListHasEntries();
    void loadIntoEmptyListAsksNothingAndKeepsExtinf();
    void loadMissingFileShowsError();

private:
    // A fresh folder for every test function and data row.
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString path(const QString &name) const { return m_temporary->filePath(name); }
    QString folder() const { return m_temporary->path(); }
};

// Assigning a new folder destroys the previous QTemporaryDir, which deletes its folder and the
// files in it. If the check fails, Qt Test skips the test function that would have followed.
void TestListCommands::init()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
}

// Adding sorts the list but must not disturb what plays. The three queued answers drive three runs
// in order: a file, a cancel, and the same file again.
void TestListCommands::addFileKeepsPlayback()
{
    Rig rig({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
    // Plays /m/c.mp3 at index 1 and marks both entries, so a lost selection, playback or mark
    // would show below.
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::choose(QStringLiteral("/a/x.mp3")), FakeFileDialog::cancel(),
                       FakeFileDialog::choose(QStringLiteral("/a/x.mp3"))};
    QVERIFY(rig.act(rig.add));
    QCOMPARE(rig.fle.shown.at(0).title, QStringLiteral("Add File"));
    QCOMPARE(rig.fle.shown.at(0).filter, ListFileFormat::mediaFilter());
    QCOMPARE(rig.fle.shown.at(0).mode, FileDialog::Mode::Open);
    QCOMPARE(rig.list.paths(),
             QStringList({QStringLiteral("/a/x.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}));
    // Compared by path because the index moves: /a/x.mp3 sorts to the front and pushes the
    // selected entry from 1 to 2.
    QCOMPARE(rig.list.Path(rig.list.SelectedEntry()), QStringLiteral("/m/c.mp3"));
    QCOMPARE(rig.player.fileName(), QStringLiteral("/m/c.mp3"));
    QCOMPARE(rig.view.stopped, 0);
    // The old marks survive while the new entry at index 0 starts unmarked, so one of three
    // entries is unmarked.
    QVERIFY(!rig.noMarks() && !rig.list.RandomDone(0));
    QCOMPARE(rig.checks, 1);

    // A cancelled dialog makes the command return false and reports no change, so the check count
    // stays at 1.
    QVERIFY(!rig.act(rig.add));
    QCOMPARE(rig.list.count(), 3);
    QCOMPARE(rig.checks, 1);

    // The same file twice gives two entries.
    QVERIFY(rig.act(rig.add));
    QCOMPARE(rig.list.count(), 4);
    QCOMPARE(rig.list.paths().count(QStringLiteral("/a/x.mp3")), 2);
}

// Removing stops playback and drops the marks even when the removed entry is not the one playing:
// /m/b.mp3 plays while /m/a.mp3 is removed.
void TestListCommands::removeStopsAndClearsMarks()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
    rig.playSecondWithMarks();
    rig.list.select(0);    // another entry than the one playing
    rig.act(rig.remove);
    QCOMPARE(rig.list.paths(), QStringList({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}));
    QVERIFY(rig.stopped());
    QVERIFY(rig.noMarks());
    QCOMPARE(rig.checks, 1);
    // The player was already stopped when the menus were checked, so they were set from the final
    // state.
    QCOMPARE(rig.stoppedAtCheck, QList<bool>{true});
}

void TestListCommands::removeTheLastEntry()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    rig.list.select(1);
    rig.act(rig.remove);
    QCOMPARE(rig.list.paths(), QStringList{QStringLiteral("/m/a.mp3")});
    // Index 1 was the end of the list, so the selection falls back to the new last entry at 0.
    QCOMPARE(rig.list.SelectedEntry(), 0);
    rig.act(rig.remove);
    QVERIFY(rig.list.isEmpty());
    // An empty list has no selection, which is told as -1.
    QCOMPARE(rig.list.SelectedEntry(), -1);
    QCOMPARE(rig.countAtCheck, QList<int>({1, 0}));
    // Nothing selected: nothing removed, playback still stopped.
    rig.act(rig.remove);
    // Each of the three runs stopped playback once, although this test never started any.
    QCOMPARE(rig.view.stopped, 3);
}

// The first answer cancels and must leave all as it was; the second replaces the selected
// /m/b.mp3.
void TestListCommands::replaceClearsTheMarkAndStops()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::cancel(), FakeFileDialog::choose(QStringLiteral("/a/0.mp3"))};
    QVERIFY(!rig.act(rig.replace));
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.checks, 0);

    QVERIFY(rig.act(rig.replace));
    // Index 1, since the cancelled dialog was recorded at index 0.
    QCOMPARE(rig.fle.shown.at(1).title, QStringLiteral("Replace File"));
    QCOMPARE(rig.fle.shown.at(1).filter, ListFileFormat::mediaFilter());
    // Sorted: the replaced entry moves to the front and stays selected.
    QCOMPARE(rig.list.paths(),
             QStringList({QStringLiteral("/a/0.mp3"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/c.mp3")}));
    QCOMPARE(rig.list.SelectedEntry(), 0);
    QCOMPARE(rig.list.Display(0), QStringLiteral("a/0.mp3"));
    QVERIFY(rig.stopped());
    QVERIFY(rig.noMarks());
    QCOMPARE(rig.stoppedAtCheck, QList<bool>{true});
}

// The menus are checked once, after both the clearing and the stop: the recorded check saw no
// entries and a stopped player.
void TestListCommands::clearThenCheckMenus()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    rig.playSecondWithMarks();
    rig.act(rig.clear);
    QVERIFY(rig.list.isEmpty());
    QVERIFY(rig.stopped());
    QCOMPARE(rig.view.stopped, 1);
    QCOMPARE(rig.countAtCheck, QList<int>{0});
    QCOMPARE(rig.stoppedAtCheck, QList<bool>{true});
}

// The checks column counts menu refreshes. No changes the list in one command, giving 1. Yes runs
// Clear list through its own nested act(), giving one check after clearing and another after
// loading, so 2. Cancel changes nothing, giving 0.
void TestListCommands::loadAsksWhenTheListHasEntries_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("checks");
    const QStringList old = {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")};
    // Deliberately out of order: a load that sorted its entries would put x before y and fail the
    // comparison.
    const QStringList added = {QStringLiteral("/n/y.mp3"), QStringLiteral("/n/x.mp3")};
    QTest::newRow("No keeps the list and playback") << int(Answer::No) << old + added << true << 1;
    QTest::newRow("Yes clears first and stops") << int(Answer::Yes) << added << false << 2;
    QTest::newRow("Cancel changes nothing") << int(Answer::Cancel) << old << true << 0;
}

void TestListCommands::loadAsksWhenTheListHasEntries()
{
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    QFETCH(bool, playing);
    QFETCH(int, checks);
    const QString file = path(QStringLiteral("in.m3u"));
    // Lines end in CR LF, while the expected paths have no trailing carriage return, so the reader
    // has to strip both characters.
    QVERIFY(writeFile(file, "/n/y.mp3\r\n/n/x.mp3\r\n"));
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::choose(file)};
    // The column carries the answer as an int, so it is turned back into the enum here.
    rig.boxes.answers = {Answer(answer)};

    rig.act(rig.load);
    QCOMPARE(rig.fle.shown.at(0).title, QStringLiteral("Load List"));
    QCOMPARE(rig.fle.shown.at(0).filter, ListFileFormat::loadFilter());
    QCOMPARE(rig.boxes.boxes.size(), 1);
    QCOMPARE(rig.boxes.boxes.at(0).title, QStringLiteral("Search"));
    QCOMPARE(rig.boxes.boxes.at(0).text, QStringLiteral("Do you want to clear the list first?"));
    QCOMPARE(rig.boxes.boxes.at(0).buttons, MessageBoxes::Buttons::YesNoCancel);
    QCOMPARE(rig.boxes.boxes.at(0).icon, MessageBoxes::Icon::Question);
    QCOMPARE(rig.list.paths(), expected);
    QCOMPARE(!rig.stopped(), playing);
    QCOMPARE(rig.checks, checks);
    // processKv() notes each path before reading it, so an empty record proves that a cancel came
    // before the file was touched.
    QCOMPARE(rig.processed.size(), answer == int(Answer::Cancel) ? 0 : 1);
}

// The plain reader gives one entry per line and does not interpret any, so the two # lines end up
// in the list beside the path.
void TestListCommands::loadIntoEmptyListAsksNothingAndKeepsExtinf()
{
    const QString file = path(QStringLiteral("other.m3u"));
    QVERIFY(writeFile(file, "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n/n/song.mp3\r\n"));
    Rig rig;
    rig.fle.answers = {FakeFileDialog::choose(file)};
    QVERIFY(rig.act(rig.load));
    QVERIFY(rig.boxes.boxes.isEmpty());
    QCOMPARE(rig.list.paths(), QStringList({QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:123,Artist - Title"),
                                            QStringLiteral("/n/song.mp3")}));
    // Appending and selecting both happen inside one command, yet the menus are checked only once
    // at its end.
    QCOMPARE(rig.checks, 1);
}

// The file is never created, so the reader gives nothing and processKv() answers NotFound. The
// command still returns true, since its result tells whether the dialog was confirmed, not whether
// the load worked.
void TestListCommands::loadMissingFileShowsError()
{
    Rig rig;
    const QString file = path(QStringLiteral("vanished.m3u"));
    rig.fle.answers = {FakeFileDialog::choose(file), FakeFileDialog::cancel()};
    QVERIFY(rig.act(rig.load));
    QCOMPARE(rig.boxes.boxes.size(), 1);
    QCOMPARE(rig.boxes.boxes.at(0).title, QStringLiteral("Load List Error"));
    QCOMPARE(rig.boxes.boxes.at(0).text, QStringLiteral("Could not find file '") + file + QStringLiteral("'."));
    QCOMPARE(rig.boxes.boxes.at(0).buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(rig.boxes.boxes.at(0).icon, MessageBoxes::Icon::Critical);
    // Nothing changed: the menus are in line already.
    QCOMPARE(rig.checks, 0);

    QVERIFY(!rig.act(rig.load));
    // Still the one path from the first run: the cancelled second run did not reach processKv().
    QCOMPARE(rig.processed.size(), 1);
    QCOMPARE(rig.checks, 0);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
