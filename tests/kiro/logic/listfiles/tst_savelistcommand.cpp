// Save list as the main window runs it: the formats, the files written and kept, and
// the durations read for a list that holds them.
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

// The tests call run() directly and not through act(), as menu checks are of no interest here. The
// rig's fake probe reports a path without a set duration as not found, which several tests use to
// make a duration list fail.
class TestSaveListCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void roundTripEachType_data();
    void roundTripEachType();
    void typedExtensionDoesNotChooseTheFormat();
    void exactBytes();
    void durationListStopsPlaybackPlainListDoesNot();
    void cancelledDurationListKeepsTheOldFile();
    void cancelWritesNothing();
    void writeFailures_data();
    void writeFailures();
    void missingFileInDurationList();
    void parallelDurationsKeepListOrder();
    void firstFailureInListOrderIsReported();
    void eventsRunWhileDurationsAreRead();

private:
    // A fresh folder for every test function and data row.
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString path(const QString &name) const { return m_temporary->filePath(name); }
    QString folder() const { return m_temporary->path(); }
};

// Dropping the old QTemporaryDir deletes the lists saved by the previous test, so checks that a
// file does not exist start from an empty folder.
void TestSaveListCommand::init()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
}

// The type is the position picked in the save dialog, counted from 1. Only position 3 writes
// durations.
void TestSaveListCommand::roundTripEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("durations");
    QTest::newRow("M3U") << 1 << "list.m3u" << false;
    QTest::newRow("List") << 2 << "list.lst" << false;
    QTest::newRow("Tab Separated Values") << 3 << "list.tsv" << true;
    // The file is read back under this same name, so nothing may be appended to a name without an
    // extension.
    QTest::newRow("All files, no extension") << 4 << "list" << false;
}

// Saves with one rig and loads with another, then expects the same entries in the same order.
void TestSaveListCommand::roundTripEachType()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, durations);
    // Unsorted on purpose, with a letter outside ASCII, a space and a # inside a name: neither
    // saving nor loading may reorder or alter them.
    const QStringList paths = {QStringLiteral("/m/zeta.mp3"), QStringLiteral("/m/Ärger #1.wav"),
                               QStringLiteral("/m/alpha.mid")};
    Rig rig(paths);
    for (const QString &p : paths)
        rig.probe.setDuration(p, 61.0);
    rig.fle.answers = {FakeFileDialog::choose(path(name), type)};
    QVERIFY(rig.save.run());
    QCOMPARE(rig.fle.shown.at(0).title, QStringLiteral("Save List"));
    QCOMPARE(rig.fle.shown.at(0).mode, FileDialog::Mode::Save);
    QVERIFY(rig.boxes.boxes.isEmpty());

    // A fresh rig starts with an empty list, so what it holds afterwards can only come from the
    // file.
    Rig other;
    other.fle.answers = {FakeFileDialog::choose(path(name))};
    QVERIFY(other.load.run());
    QStringList loaded = other.list.paths();
    // Loading takes each line whole, so the tab and the time stay part of the entry. For 61
    // seconds that is a tab and 01:01, six characters to cut off before comparing.
    if (durations) {
        for (QString &line : loaded) {
            QVERIFY(line.endsWith(QStringLiteral("\t01:01")));
            line.chop(6);
        }
    }
    QCOMPARE(loaded, paths);
    QVERIFY(other.boxes.boxes.isEmpty());
}

// The format follows the type picked in the dialog, not the extension: type 1 writes a plain list
// into typed.tsv, and type 3 writes durations into typed.m3u.
void TestSaveListCommand::typedExtensionDoesNotChooseTheFormat()
{
    Rig rig({QStringLiteral("/m/a.mp3")});
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("typed.tsv")), 1),
                       FakeFileDialog::choose(path(QStringLiteral("typed.m3u")), 3)};
    rig.probe.setDuration(QStringLiteral("/m/a.mp3"), 2.0);
    QVERIFY(rig.save.run());
    QCOMPARE(contents(path(QStringLiteral("typed.tsv"))), QByteArray("/m/a.mp3\r\n"));
    QVERIFY(rig.save.run());
    QCOMPARE(contents(path(QStringLiteral("typed.m3u"))), QByteArray("/m/a.mp3\t00:02\r\n"));
}

// Saves the same list once plain and once with durations, and compares every byte, line ends
// included.
void TestSaveListCommand::exactBytes()
{
    const QStringList paths = {QStringLiteral("/a/one.wav"), QStringLiteral("/a/two.mp3"), QStringLiteral("/a/3.mid"),
                               QStringLiteral("/a/4.aiff"), QStringLiteral("/a/5.wma"), QStringLiteral("/a/6.mp3")};
    // Covers both directions of rounding a half, the last second without an hours part, the first
    // with one, and hours of three digits.
    const QList<double> seconds = {2.5, 3.5, 65.0, 3599.0, 3600.0, 360000.0};
    // Three probes may run at once, yet the lines must come out in list order.
    Rig rig(paths, 3);
    for (int i = 0; i < paths.size(); ++i)
        rig.probe.setDuration(paths.at(i), seconds.at(i));
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("plain.m3u")), 1),
                       FakeFileDialog::choose(path(QStringLiteral("d.tsv")), 3)};
    QVERIFY(rig.save.run());
    QCOMPARE(contents(path(QStringLiteral("plain.m3u"))),
             QByteArray("/a/one.wav\r\n/a/two.mp3\r\n/a/3.mid\r\n/a/4.aiff\r\n/a/5.wma\r\n/a/6.mp3\r\n"));
    QVERIFY(rig.save.run());
    QCOMPARE(contents(path(QStringLiteral("d.tsv"))),
             QByteArray("/a/one.wav\t00:02\r\n/a/two.mp3\t00:04\r\n/a/3.mid\t01:05\r\n/a/4.aiff\t59:59\r\n"
                        "/a/5.wma\t01:00:00\r\n/a/6.mp3\t100:00:00\r\n"));
    // One hourglass for each save, and a depth of 0 shows that each was ended.
    QCOMPARE(rig.busy.begins, 2);
    QCOMPARE(rig.busy.depth, 0);
}

// A plain list needs nothing from the media files and leaves playback alone. A duration list stops
// it before reading and clears the marks.
void TestSaveListCommand::durationListStopsPlaybackPlainListDoesNot()
{
    const QStringList paths = {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")};
    Rig rig(paths);
    for (const QString &p : paths)
        rig.probe.setDuration(p, 1.0);
    rig.playSecondWithMarks();

    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("p.lst")), 2)};
    QVERIFY(rig.save.run());
    QCOMPARE(rig.player.fileName(), QStringLiteral("/m/b.mp3"));
    QCOMPARE(rig.view.stopped, 0);
    QVERIFY(!rig.noMarks());

    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("d.tsv")), 3)};
    QVERIFY(rig.save.run());
    QVERIFY(rig.stopped());
    QVERIFY(rig.noMarks());
    // A successful duration list stops twice: once before the durations are read, and once more at
    // a point that a cancelled or failed save does not reach.
    QCOMPARE(rig.view.stopped, 2);
    // Progress starts with the number of files, then reports a running total after each one: 1,
    // then 2.
    QCOMPARE(rig.progress.starts, QList<int>{2});
    QCOMPARE(rig.progress.dones, QList<int>({1, 2}));
    QCOMPARE(rig.progress.finishes, 1);
}

// A cancel during the reading must end the probe that is running, start no further one and leave
// the existing file alone.
void TestSaveListCommand::cancelledDurationListKeepsTheOldFile()
{
    const QStringList paths = {QStringLiteral("/m/a.flac"), QStringLiteral("/m/b.ogg"), QStringLiteral("/m/c.opus")};
    Rig rig(paths);
    rig.probe.setDuration(paths.at(0), 1.0);
    rig.probe.setDuration(paths.at(2), 1.0);
    // The second file would keep its probe busy for ten seconds: the cancel ends it.
    rig.probe.setHanging(paths.at(1));
    // The cancel comes once one file is done. The rig probes one file at a time by default, so the
    // hanging second file is the one in progress then.
    rig.progress.cancelAfter = 1;
    const QString file = path(QStringLiteral("old.tsv"));
    QVERIFY(writeFile(file, "kept\r\n"));
    rig.playSecondWithMarks();

    rig.fle.answers = {FakeFileDialog::choose(file, 3)};
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!rig.save.run());
    // Five seconds is well below the ten the hanging probe would take, so waiting it out fails the
    // test.
    QVERIFY2(clock.elapsed() < 5000, "the running probe must give up");

    QCOMPARE(contents(file), QByteArray("kept\r\n"));
    // Cancelling is the user's choice and not an error, so no box appears, although run() returns
    // false.
    QVERIFY(rig.boxes.boxes.isEmpty());
    QCOMPARE(rig.busy.depth, 0);
    QCOMPARE(rig.progress.finishes, 1);
    // With a single probe at a time the third file is reached only after the second, so it must
    // not have been touched.
    QVERIFY(!rig.probe.probed().contains(paths.at(2)));
    // Stopped once, before reading; nothing plays afterwards.
    QVERIFY(rig.stopped());
    QCOMPARE(rig.view.stopped, 1);
}

// Cancelling the dialog ends the command before the hourglass is shown, and the type position
// stays at its starting value of 1.
void TestSaveListCommand::cancelWritesNothing()
{
    Rig rig({QStringLiteral("/m/a.mp3")});
    rig.fle.answers = {FakeFileDialog::cancel()};
    QVERIFY(!rig.save.run());
    QCOMPARE(rig.busy.begins, 0);
    QVERIFY(rig.boxes.boxes.isEmpty());
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QCOMPARE(rig.fle.filterIndex(), 1);
}

// The reason is the text after the colon in the error box: the description, a comma and the error
// number.
void TestSaveListCommand::writeFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing, plain") << "nowhere/list.m3u" << 1 << "Path not found, 76";
    // The duration is known in this row, so the reading succeeds and only the write fails.
    QTest::newRow("folder is a file, durations") << "afile/list.tsv" << 3 << "Path not found, 76";
    QTest::newRow("target is a folder") << "afolder" << 4 << "Path/File access error, 75";
}

// The failing write must be told in one box, and the files already there must stay as they are.
void TestSaveListCommand::writeFailures()
{
    QFETCH(QString, relative);
    QFETCH(int, type);
    QFETCH(QString, reason);
    // A regular file whose name one row uses as a folder; its content is checked again at the end.
    QVERIFY(writeFile(path(QStringLiteral("afile")), "x"));
    QVERIFY(QDir(folder()).mkpath(QStringLiteral("afolder")));
    Rig rig({QStringLiteral("/m/a.mp3")});
    rig.probe.setDuration(QStringLiteral("/m/a.mp3"), 1.0);
    rig.playSecondWithMarks();
    const QString target = path(relative);
    rig.fle.answers = {FakeFileDialog::choose(target, type)};

    QVERIFY(!rig.save.run());
    QCOMPARE(rig.boxes.boxes.size(), 1);
    const RecordingMessageBoxes::Box box = rig.boxes.boxes.at(0);
    QCOMPARE(box.title, QStringLiteral("Save Error"));
    QCOMPARE(box.text, QStringLiteral("An error occurred when trying to save to '") + target + QStringLiteral("' : ")
                           + reason);
    QCOMPARE(box.buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(box.icon, MessageBoxes::Icon::Critical);
    // The hourglass had already ended when the box came up. A box shown inside it would have
    // recorded a depth of 1.
    QCOMPARE(rig.messages.depthAtShow, QList<int>{0});
    QCOMPARE(rig.busy.depth, 0);
    // A duration list stopped playback once, and the second stop never came.
    QCOMPARE(rig.view.stopped, type == 3 ? 1 : 0);
    QCOMPARE(contents(path(QStringLiteral("afile"))), QByteArray("x"));
}

// One unreadable file fails the whole duration list: the box names that file, and the old list on
// disk is not touched.
void TestSaveListCommand::missingFileInDurationList()
{
    const QString target = path(QStringLiteral("old.tsv"));
    QVERIFY(writeFile(target, "old content\r\n"));
    // The middle entry gets no duration below, so its probe reports it as not found.
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/gone.mp3"), QStringLiteral("/m/c.mp3")});
    rig.probe.setDuration(QStringLiteral("/m/a.mp3"), 1.0);
    rig.probe.setDuration(QStringLiteral("/m/c.mp3"), 1.0);
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::choose(target, 3)};

    QVERIFY(!rig.save.run());
    QCOMPARE(rig.boxes.boxes.size(), 1);
    QCOMPARE(rig.boxes.boxes.at(0).text, QStringLiteral("An error occurred when trying to save to '") + target
                                             + QStringLiteral("' : File not found (/m/gone.mp3), 53"));
    QCOMPARE(contents(target), QByteArray("old content\r\n"));
    QVERIFY(rig.stopped());
    QVERIFY(rig.noMarks());
    QCOMPARE(rig.view.stopped, 1);
    // Progress is closed on failure too, or its display would stay open.
    QCOMPARE(rig.progress.finishes, 1);
    // Only the old list is in the folder, so no partly written file was left beside it.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.tsv")});
}

// Six probes finish in no fixed order, so results have to be put back in their place in the list.
void TestSaveListCommand::parallelDurationsKeepListOrder()
{
    QStringList paths;
    QByteArray expected;
    // Names count down while durations count up, so each line can match only its own place: the
    // first is /m/299.mp3 with 00:00, the last /m/0.mp3 with 04:59.
    for (int i = 0; i < 300; ++i) {
        paths.append(QStringLiteral("/m/%1.mp3").arg(299 - i));
        expected += QStringLiteral("/m/%1.mp3\t%2\r\n").arg(299 - i).arg(ListFileFormat::durationText(i)).toUtf8();
    }
    Rig rig(paths, 6);
    for (int i = 0; i < paths.size(); ++i)
        rig.probe.setDuration(paths.at(i), i);
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("many.tsv")), 3)};
    QVERIFY(rig.save.run());
    QCOMPARE(contents(path(QStringLiteral("many.tsv"))), expected);
    // Progress is told once for each file and ends at the full count, however the probes overlap.
    QCOMPARE(rig.progress.dones.size(), 300);
    QCOMPARE(rig.progress.dones.last(), 300);
    // Every file was probed once; a file probed twice would raise the number.
    QCOMPARE(rig.probe.probed().size(), 300);
}

// When several files fail, the box must name the earliest in the list, not the one whose probe
// happened to fail first.
void TestSaveListCommand::firstFailureInListOrderIsReported()
{
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    Rig rig(paths, 8);
    for (int i = 0; i < paths.size(); ++i) {
        // Files 57 and 58 are neighbours, so with eight probes at once either may fail first. File
        // 150 lies far enough behind that a run which stops early need not reach it.
        if (i != 57 && i != 58 && i != 150)
            rig.probe.setDuration(paths.at(i), 1.0);
    }
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("f.tsv")), 3)};
    QVERIFY(!rig.save.run());
    QVERIFY(rig.boxes.boxes.at(0).text.endsWith(QStringLiteral(": File not found (/m/057.mp3), 53")));
    // A duration list that fails creates no target, not even an empty one.
    QVERIFY(!QFile::exists(path(QStringLiteral("f.tsv"))));
    // Probing stopped soon after the failure instead of running through the list.
    QVERIFY(rig.probe.probed().size() < 200);
}

void TestSaveListCommand::eventsRunWhileDurationsAreRead()
{
    // Slow files on worker threads; the window's own events keep running meanwhile and
    // the progress is told on the window's thread.
    class SlowProbe final : public DurationProbe {
    public:
        // Runs on worker threads, possibly two at a time, so it keeps no state that would need a
        // lock.
        Result probe(const QString &) override
        {
            QThread::msleep(5);
            return Result{true, 1.0, 0, {}};
        }
        int parallelism() const override { return 2; }
    } probe;
    class ThreadCheckingProgress final : public SaveProgress {
    public:
        void start(int) override {}
        void setDone(int done) override
        {
            // Once a call has come from another thread the flag stays false, so a single wrong
            // call among the forty is enough to fail.
            onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
            last = done;
        }
        void finish() override {}
        bool onWindowThread = true;
        int last = 0;
    } progress;

    QStringList paths;
    for (int i = 0; i < 40; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i));
    Rig rig(paths);
    // Built here with the rig's own list, dialog and playback, because rig.save is tied to the
    // rig's probe and progress and not to the two above.
    SaveListCommand save(rig.list, rig.fle, rig.playback, rig.busy, rig.messages, probe, progress);
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("slow.tsv")), 3)};
    // Stays at -1 if the timer never fires, which the check below tells apart from a timer that
    // fired before any file was done.
    int progressAtTimer = -1;
    // A zero timer fires only when events are processed, and nothing does that before run(). It
    // therefore notes how far the reading had come when events first ran.
    QTimer::singleShot(0, [&] { progressAtTimer = progress.last; });
    QVERIFY(save.run());
    // A value of 40 would mean that events had to wait until all files were read.
    QVERIFY(progressAtTimer >= 0 && progressAtTimer < 40);
    QVERIFY(progress.onWindowThread);
    QCOMPARE(progress.last, 40);
}

// The main function made here creates the application object, which the last test needs for its
// timer and for comparing threads.
QTEST_MAIN(TestSaveListCommand)
#include "tst_savelistcommand.moc"
