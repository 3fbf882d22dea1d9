#include "fakes/fakebusypointer.h"
#include "fakes/fakedurationprobe.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "fakes/recordingmessageboxes.h"
#include "logic/listfiles/addfilecommand.h"
#include "logic/listfiles/listfileformat.h"
#include "logic/listfiles/clearlistcommand.h"
#include "logic/listfiles/loadlistcommand.h"
#include "logic/listfiles/removefilecommand.h"
#include "logic/listfiles/replacefilecommand.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/mainwindow/menurefresh.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/searchfile/plainlistreader.h"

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

namespace {

// Records the hourglass depth at each box, so a test can see the arrow came back first.
class PointerAwareBoxes final : public MessageBoxes {
public:
    PointerAwareBoxes(RecordingMessageBoxes &inner, const FakeBusyPointer &pointer)
        : m_inner(inner)
        , m_pointer(pointer)
    {
    }
    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        depthAtShow.append(m_pointer.depth);
        return m_inner.show(title, text, buttons, icon);
    }
    QList<int> depthAtShow;

private:
    RecordingMessageBoxes &m_inner;
    const FakeBusyPointer &m_pointer;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The play list, the player, playback and every seam the commands use, wired as the
// main window wires them.
struct Rig {
    explicit Rig(const QStringList &paths = {}, int parallel = 1)
        : probe(parallel)
    {
        list.appendPaths(paths);
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    }

    // Runs `command` as the main window does, its menus in line before: CheckMenus once
    // at its end when the list or the playback reported a change meanwhile. A command
    // that changed something without saying so leaves the window's menus behind.
    template <typename Command>
    auto act(Command &command) -> decltype(command.run())
    {
        refresh.settled();
        MenuRefresh::Action action(refresh);
        return command.run();
    }

    // The outcome of ProcessKV for a plain list, with the real reader.
    ProcessKVResult processKv(const QString &path)
    {
        processed.append(path);
        const std::optional<QStringList> lines = PlainListReader::read(path);
        if (!lines)
            return ProcessKVResult::NotFound;
        list.appendPaths(*lines);
        if (!list.isEmpty())
            list.select(0);
        return ProcessKVResult::Done;
    }

    void playSecondWithMarks()
    {
        list.select(1);
        playback.StartPlaying(true);
        for (int i = 0; i < list.count(); ++i)
            list.setRandomDone(i, true);
    }
    bool stopped() const { return player.fileName().isEmpty(); }
    bool noMarks() const { return list.unmarkedCount() == list.count(); }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    FakeFileDialog fle;
    RecordingMessageBoxes boxes;
    FakeBusyPointer busy;
    PointerAwareBoxes messages{boxes, busy};
    FakeDurationProbe probe;
    RecordingSaveProgress progress;
    MenuRefresh refresh{list, playback, [this] { checkMenus(); }};
    int checks = 0;
    // What the list and the player looked like at each CheckMenus.
    QList<int> countAtCheck;
    QList<bool> stoppedAtCheck;
    QStringList processed;
    void checkMenus()
    {
        refresh.settled();
        ++checks;
        countAtCheck.append(list.count());
        stoppedAtCheck.append(stopped());
    }

    SaveListCommand save{list, fle, playback, busy, messages, probe, progress};
    AddFileCommand add{list, fle};
    ReplaceFileCommand replace{list, fle, playback};
    RemoveFileCommand remove{list, playback};
    ClearListCommand clear{list, playback};
    // Load list's Clear list runs as the user's would, the menus brought into line.
    LoadListCommand load{list, fle, messages, [this] { act(clear); },
                         [this](const QString &path) { return processKv(path); }};
};

class TestListCommands : public QObject {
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

void TestListCommands::init()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
}

void TestListCommands::roundTripEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("durations");
    QTest::newRow("M3U") << 1 << "list.m3u" << false;
    QTest::newRow("List") << 2 << "list.lst" << false;
    QTest::newRow("Tab Separated Values") << 3 << "list.tsv" << true;
    QTest::newRow("All files, no extension") << 4 << "list" << false;
}

void TestListCommands::roundTripEachType()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, durations);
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

    Rig other;
    other.fle.answers = {FakeFileDialog::choose(path(name))};
    QVERIFY(other.load.run());
    QStringList loaded = other.list.paths();
    if (durations) {
        for (QString &line : loaded) {
            QVERIFY(line.endsWith(QStringLiteral("\t01:01")));
            line.chop(6);
        }
    }
    QCOMPARE(loaded, paths);
    QVERIFY(other.boxes.boxes.isEmpty());
}

void TestListCommands::typedExtensionDoesNotChooseTheFormat()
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

void TestListCommands::exactBytes()
{
    const QStringList paths = {QStringLiteral("/a/one.wav"), QStringLiteral("/a/two.mp3"), QStringLiteral("/a/3.mid"),
                               QStringLiteral("/a/4.aiff"), QStringLiteral("/a/5.wma"), QStringLiteral("/a/6.mp3")};
    const QList<double> seconds = {2.5, 3.5, 65.0, 3599.0, 3600.0, 360000.0};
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
    QCOMPARE(rig.busy.begins, 2);
    QCOMPARE(rig.busy.depth, 0);
}

void TestListCommands::durationListStopsPlaybackPlainListDoesNot()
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
    QCOMPARE(rig.view.stopped, 2);
    QCOMPARE(rig.progress.starts, QList<int>{2});
    QCOMPARE(rig.progress.dones, QList<int>({1, 2}));
    QCOMPARE(rig.progress.finishes, 1);
}

void TestListCommands::cancelledDurationListKeepsTheOldFile()
{
    const QStringList paths = {QStringLiteral("/m/a.flac"), QStringLiteral("/m/b.ogg"), QStringLiteral("/m/c.opus")};
    Rig rig(paths);
    rig.probe.setDuration(paths.at(0), 1.0);
    rig.probe.setDuration(paths.at(2), 1.0);
    // The second file would keep its probe busy for ten seconds: the cancel ends it.
    rig.probe.setHanging(paths.at(1));
    rig.progress.cancelAfter = 1;
    const QString file = path(QStringLiteral("old.tsv"));
    QVERIFY(writeFile(file, "kept\r\n"));
    rig.playSecondWithMarks();

    rig.fle.answers = {FakeFileDialog::choose(file, 3)};
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!rig.save.run());
    QVERIFY2(clock.elapsed() < 5000, "the running probe must give up");

    QCOMPARE(contents(file), QByteArray("kept\r\n"));
    QVERIFY(rig.boxes.boxes.isEmpty());
    QCOMPARE(rig.busy.depth, 0);
    QCOMPARE(rig.progress.finishes, 1);
    QVERIFY(!rig.probe.probed().contains(paths.at(2)));
    // Stopped once, before reading; nothing plays afterwards.
    QVERIFY(rig.stopped());
    QCOMPARE(rig.view.stopped, 1);
}

void TestListCommands::cancelWritesNothing()
{
    Rig rig({QStringLiteral("/m/a.mp3")});
    rig.fle.answers = {FakeFileDialog::cancel()};
    QVERIFY(!rig.save.run());
    QCOMPARE(rig.busy.begins, 0);
    QVERIFY(rig.boxes.boxes.isEmpty());
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QCOMPARE(rig.fle.filterIndex(), 1);
}

void TestListCommands::writeFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing, plain") << "nowhere/list.m3u" << 1 << "Path not found, 76";
    QTest::newRow("folder is a file, durations") << "afile/list.tsv" << 3 << "Path not found, 76";
    QTest::newRow("target is a folder") << "afolder" << 4 << "Path/File access error, 75";
}

void TestListCommands::writeFailures()
{
    QFETCH(QString, relative);
    QFETCH(int, type);
    QFETCH(QString, reason);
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
    QCOMPARE(rig.messages.depthAtShow, QList<int>{0});
    QCOMPARE(rig.busy.depth, 0);
    // A duration list stopped playback once, and the second stop never came.
    QCOMPARE(rig.view.stopped, type == 3 ? 1 : 0);
    QCOMPARE(contents(path(QStringLiteral("afile"))), QByteArray("x"));
}

void TestListCommands::missingFileInDurationList()
{
    const QString target = path(QStringLiteral("old.tsv"));
    QVERIFY(writeFile(target, "old content\r\n"));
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
    QCOMPARE(rig.progress.finishes, 1);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.tsv")});
}

void TestListCommands::parallelDurationsKeepListOrder()
{
    QStringList paths;
    QByteArray expected;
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
    QCOMPARE(rig.progress.dones.size(), 300);
    QCOMPARE(rig.progress.dones.last(), 300);
    QCOMPARE(rig.probe.probed().size(), 300);
}

void TestListCommands::firstFailureInListOrderIsReported()
{
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    Rig rig(paths, 8);
    for (int i = 0; i < paths.size(); ++i) {
        if (i != 57 && i != 58 && i != 150)
            rig.probe.setDuration(paths.at(i), 1.0);
    }
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("f.tsv")), 3)};
    QVERIFY(!rig.save.run());
    QVERIFY(rig.boxes.boxes.at(0).text.endsWith(QStringLiteral(": File not found (/m/057.mp3), 53")));
    QVERIFY(!QFile::exists(path(QStringLiteral("f.tsv"))));
    // Probing stopped soon after the failure instead of running through the list.
    QVERIFY(rig.probe.probed().size() < 200);
}

void TestListCommands::eventsRunWhileDurationsAreRead()
{
    // Slow files on worker threads; the window's own events keep running meanwhile and
    // the progress is told on the window's thread.
    class SlowProbe final : public DurationProbe {
    public:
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
    SaveListCommand save(rig.list, rig.fle, rig.playback, rig.busy, rig.messages, probe, progress);
    rig.fle.answers = {FakeFileDialog::choose(path(QStringLiteral("slow.tsv")), 3)};
    int progressAtTimer = -1;
    QTimer::singleShot(0, [&] { progressAtTimer = progress.last; });
    QVERIFY(save.run());
    QVERIFY(progressAtTimer >= 0 && progressAtTimer < 40);
    QVERIFY(progress.onWindowThread);
    QCOMPARE(progress.last, 40);
}

void TestListCommands::addFileKeepsPlayback()
{
    Rig rig({QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::choose(QStringLiteral("/a/x.mp3")), FakeFileDialog::cancel(),
                       FakeFileDialog::choose(QStringLiteral("/a/x.mp3"))};
    QVERIFY(rig.act(rig.add));
    QCOMPARE(rig.fle.shown.at(0).title, QStringLiteral("Add File"));
    QCOMPARE(rig.fle.shown.at(0).filter, ListFileFormat::mediaFilter());
    QCOMPARE(rig.fle.shown.at(0).mode, FileDialog::Mode::Open);
    QCOMPARE(rig.list.paths(),
             QStringList({QStringLiteral("/a/x.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}));
    QCOMPARE(rig.list.Path(rig.list.SelectedEntry()), QStringLiteral("/m/c.mp3"));
    QCOMPARE(rig.player.fileName(), QStringLiteral("/m/c.mp3"));
    QCOMPARE(rig.view.stopped, 0);
    QVERIFY(!rig.noMarks() && !rig.list.RandomDone(0));
    QCOMPARE(rig.checks, 1);

    QVERIFY(!rig.act(rig.add));
    QCOMPARE(rig.list.count(), 3);
    QCOMPARE(rig.checks, 1);

    // The same file twice gives two entries.
    QVERIFY(rig.act(rig.add));
    QCOMPARE(rig.list.count(), 4);
    QCOMPARE(rig.list.paths().count(QStringLiteral("/a/x.mp3")), 2);
}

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
    QCOMPARE(rig.stoppedAtCheck, QList<bool>{true});
}

void TestListCommands::removeTheLastEntry()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    rig.list.select(1);
    rig.act(rig.remove);
    QCOMPARE(rig.list.paths(), QStringList{QStringLiteral("/m/a.mp3")});
    QCOMPARE(rig.list.SelectedEntry(), 0);
    rig.act(rig.remove);
    QVERIFY(rig.list.isEmpty());
    QCOMPARE(rig.list.SelectedEntry(), -1);
    QCOMPARE(rig.countAtCheck, QList<int>({1, 0}));
    // Nothing selected: nothing removed, playback still stopped.
    rig.act(rig.remove);
    QCOMPARE(rig.view.stopped, 3);
}

void TestListCommands::replaceClearsTheMarkAndStops()
{
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")});
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::cancel(), FakeFileDialog::choose(QStringLiteral("/a/0.mp3"))};
    QVERIFY(!rig.act(rig.replace));
    QCOMPARE(rig.view.stopped, 0);
    QCOMPARE(rig.checks, 0);

    QVERIFY(rig.act(rig.replace));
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

void TestListCommands::loadAsksWhenTheListHasEntries_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("checks");
    const QStringList old = {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")};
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
    QVERIFY(writeFile(file, "/n/y.mp3\r\n/n/x.mp3\r\n"));
    Rig rig({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    rig.playSecondWithMarks();
    rig.fle.answers = {FakeFileDialog::choose(file)};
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
    QCOMPARE(rig.processed.size(), answer == int(Answer::Cancel) ? 0 : 1);
}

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
    QCOMPARE(rig.checks, 1);
}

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
    QCOMPARE(rig.processed.size(), 1);
    QCOMPARE(rig.checks, 0);
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
