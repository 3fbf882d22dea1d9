// Saves that fail part-way: the file layer reports a full disk in the middle of the
// write. The limit is a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored) set only in
// a child copy of this program, so it works as root and the test runner is unaffected.
// Saves into a folder that refuses new files: as root the child gives up its privileges
// to save as nobody into a folder of root's, since permission bits do not stop root.

#include "fakes/fakebusypointer.h"
#include "fakes/fakedurationprobe.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "fakes/recordingmessageboxes.h"
#include "kv/configfile.h"
#include "kv/error.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kiro;
using namespace kiro::test;

namespace {

const QString kChildMode = QStringLiteral("--save-child");
constexpr int kEntries = 2000;
// Far below the size of the new file, above that of the old one.
constexpr rlim_t kRoomEnough = 1 << 30;
constexpr rlim_t kFullAfter = 16 * 1024;
const QByteArray kOldContent = "/old/first.mp3\r\n/old/second.mp3\r\n";
// The child's exit code when it could not be set up as the test asks.
constexpr int kNotPrepared = 99;

QStringList entryPaths()
{
    QStringList paths;
    for (int i = 0; i < kEntries; ++i)
        paths << QStringLiteral("/music/Artist %1/Album %2/%3 A fairly long track title.mp3")
                     .arg(i % 37)
                     .arg(i % 11)
                     .arg(i, 4, 10, QLatin1Char('0'));
    return paths;
}

// Save list as the user runs it, on a list that is playing its second entry with every
// random mark set; answers what the user and the program's state show afterwards.
QJsonObject saveList(const QString &target, int type)
{
    PlayList list;
    list.appendPaths(entryPaths());
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback(list, player, view, view.order);
    QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    FakeFileDialog fle;
    RecordingMessageBoxes boxes;
    FakeBusyPointer busy;
    FakeDurationProbe probe;
    for (const QString &path : list.paths())
        probe.setDuration(path, 125.4);
    RecordingSaveProgress progress;
    SaveListCommand save(list, fle, playback, busy, boxes, probe, progress);

    list.select(1);
    playback.StartPlaying(true);
    for (int i = 0; i < list.count(); ++i)
        list.setRandomDone(i, true);
    fle.answers = {FakeFileDialog::choose(target, type)};

    QJsonObject result;
    result[QStringLiteral("saved")] = save.run();
    QJsonArray shown;
    for (const RecordingMessageBoxes::Box &box : boxes.boxes)
        shown.append(QJsonObject{{QStringLiteral("title"), box.title},
                                 {QStringLiteral("text"), box.text},
                                 {QStringLiteral("ok"), box.buttons == MessageBoxes::Buttons::Ok},
                                 {QStringLiteral("critical"), box.icon == MessageBoxes::Icon::Critical}});
    result[QStringLiteral("boxes")] = shown;
    result[QStringLiteral("busyDepth")] = busy.depth;
    result[QStringLiteral("listKept")] = list.paths() == entryPaths() && list.SelectedEntry() == 1;
    result[QStringLiteral("marks")] = list.count() - list.unmarkedCount();
    result[QStringLiteral("playing")] = player.fileName();
    result[QStringLiteral("stops")] = view.stopped;
    return result;
}

QJsonObject saveKv(const QString &target)
{
    kv::ConfigFile table;
    const QStringList paths = entryPaths();
    for (int i = 0; i < paths.size(); ++i)
        table.WriteValueNoCheck(QStringLiteral("Search%1").arg(i), paths.at(i));
    table.DelKey(QStringLiteral("Search7"));
    const QString before = table.GetAll();
    const int lastIndex = table.LastIndex();

    QJsonObject result;
    try {
        table.ConfigSave(target);
        result[QStringLiteral("saved")] = true;
    } catch (const kv::Error &error) {
        result[QStringLiteral("saved")] = false;
        result[QStringLiteral("error")] = QStringLiteral("%1 %2").arg(error.number()).arg(error.description());
    }
    result[QStringLiteral("tableKept")] = table.GetAll() == before && table.LastIndex() == lastIndex;
    return result;
}

int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString kind = args.at(2);
    const QString target = args.at(3);
    const QJsonObject result = kind == QLatin1String("kv") ? saveKv(target)
                                                          : saveList(target, kind == QLatin1String("tsv") ? 3 : 1);
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}

// Has a child started as root give up root's privileges for those of `user` before it
// saves, or end with kNotPrepared when it cannot.
std::function<void()> becomeUser(const passwd &user)
{
    const uid_t uid = user.pw_uid;
    const gid_t gid = user.pw_gid;
    return [uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(kNotPrepared);
    };
}

// Puts the old list in place that a failed save must leave as it was.
bool writeOldContent(const QString &target)
{
    QFile old(target);
    return old.open(QIODevice::WriteOnly) && old.write(kOldContent) == kOldContent.size();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void diskFullPartWay_data();
    void diskFullPartWay();
    void longestFileNameSaves_data();
    void longestFileNameSaves();
    void writableFileInLockedFolder_data();
    void writableFileInLockedFolder();
    void readOnlyFileKept_data();
    void readOnlyFileKept();
    void cleanup();

private:
    // Runs one save in a child copy of this program whose files may grow to `limit`
    // bytes, and answers what the child reported.
    QJsonObject runChild(const QString &kind, const QString &target, rlim_t limit);
    // Runs one save in a child copy of this program, after `prepare` has run in the child
    // before it starts; `prepare` ends the child with kNotPrepared when it cannot do its
    // part. Answers what the child reported; {"notPrepared": true} when the child could
    // not be set up or not be started as prepared; empty when it failed otherwise.
    QJsonObject runChild(const QString &kind, const QString &target, const std::function<void()> &prepare);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_lockedFolder;
};

void TestSaveFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSaveFaults::cleanup()
{
    // A folder left without write permission would outlast its temporary parent.
    if (!m_lockedFolder.isEmpty())
        ::chmod(QFile::encodeName(m_lockedFolder).constData(), 0755);
    m_lockedFolder.clear();
}

QJsonObject TestSaveFaults::runChild(const QString &kind, const QString &target, rlim_t limit)
{
    return runChild(kind, target, [limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
}

QJsonObject TestSaveFaults::runChild(const QString &kind, const QString &target, const std::function<void()> &prepare)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier(prepare);
    child.start(QCoreApplication::applicationFilePath(), {kChildMode, kind, target});
    const bool finished = child.waitForFinished(120000);
    if (child.error() == QProcess::FailedToStart
        || (finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == kNotPrepared))
        return {{QStringLiteral("notPrepared"), true}};
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
}

void TestSaveFaults::diskFullPartWay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("full");
    // With room enough the same save goes through: the limit is what makes it fail.
    for (const char *kind : {"m3u", "tsv", "kv"}) {
        QTest::addRow("%s, disk full part-way", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, room enough", kind) << QString::fromLatin1(kind) << false;
    }
}

void TestSaveFaults::diskFullPartWay()
{
    QFETCH(QString, kind);
    QFETCH(bool, full);
    const QString target = m_dir->filePath(QStringLiteral("saved.") + kind);
    QVERIFY(writeOldContent(target));

    const QJsonObject result = runChild(kind, target, full ? kFullAfter : kRoomEnough);
    QVERIFY2(!result.isEmpty(), "the child save did not report");
    QCOMPARE(result.value(QStringLiteral("saved")).toBool(), !full);

    const QByteArray after = contents(target);
    if (full) {
        QCOMPARE(after, kOldContent);
    } else {
        QVERIFY(after.size() > qsizetype(kFullAfter));
        QVERIFY(after.endsWith(".mp3" + QByteArray(kind == QLatin1String("tsv") ? "\t02:05" : "") + "\r\n"));
    }
    // No unfinished file is left beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QFileInfo(target).fileName()});

    if (kind == QLatin1String("kv")) {
        QCOMPARE(result.value(QStringLiteral("error")).toString(), full ? QStringLiteral("61 Disk full") : QString());
        QVERIFY(result.value(QStringLiteral("tableKept")).toBool());
        return;
    }

    const QJsonArray boxes = result.value(QStringLiteral("boxes")).toArray();
    if (full) {
        QCOMPARE(boxes.size(), 1);
        const QJsonObject box = boxes.at(0).toObject();
        QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Save Error"));
        QCOMPARE(box.value(QStringLiteral("text")).toString(),
                 QStringLiteral("An error occurred when trying to save to '") + target
                     + QStringLiteral("' : Disk full, 61"));
        QVERIFY(box.value(QStringLiteral("ok")).toBool());
        QVERIFY(box.value(QStringLiteral("critical")).toBool());
    } else {
        QVERIFY(boxes.isEmpty());
    }
    QCOMPARE(result.value(QStringLiteral("busyDepth")).toInt(), 0);
    QVERIFY(result.value(QStringLiteral("listKept")).toBool());
    if (kind == QLatin1String("tsv")) {
        // A duration list stops playback before reading durations; after a failure the
        // second stop does not come.
        QCOMPARE(result.value(QStringLiteral("stops")).toInt(), full ? 1 : 2);
        QCOMPARE(result.value(QStringLiteral("playing")).toString(), QString());
        QCOMPARE(result.value(QStringLiteral("marks")).toInt(), 0);
    } else {
        QCOMPARE(result.value(QStringLiteral("stops")).toInt(), 0);
        QCOMPARE(result.value(QStringLiteral("playing")).toString(), entryPaths().at(1));
        QCOMPARE(result.value(QStringLiteral("marks")).toInt(), kEntries);
    }
}

void TestSaveFaults::longestFileNameSaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("m3u") << QStringLiteral("m3u");
    QTest::newRow("tsv") << QStringLiteral("tsv");
    QTest::newRow("kv") << QStringLiteral("kv");
}

// A name as long as the file system allows can be written directly, so the save must
// not fail for want of room in the name of its unfinished file.
void TestSaveFaults::longestFileNameSaves()
{
    QFETCH(QString, kind);
    const QString name = QString(255 - 1 - kind.size(), QLatin1Char('n')) + QLatin1Char('.') + kind;
    const QString target = m_dir->filePath(name);
    QVERIFY2(writeOldContent(target), "the file system takes no 255-byte names");

    const QJsonObject result = kind == QLatin1String("kv") ? saveKv(target)
                                                          : saveList(target, kind == QLatin1String("tsv") ? 3 : 1);
    QCOMPARE(result.value(QStringLiteral("error")).toString(), QString());
    QCOMPARE(result.value(QStringLiteral("boxes")).toArray().size(), 0);
    QVERIFY(result.value(QStringLiteral("saved")).toBool());
    QVERIFY(contents(target).startsWith("/music/") || contents(target).startsWith("Search0="));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
}

void TestSaveFaults::writableFileInLockedFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    for (const char *kind : {"m3u", "tsv", "kv"}) {
        QTest::addRow("%s, existing file", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, new file", kind) << QString::fromLatin1(kind) << false;
    }
}

// A folder that refuses new files leaves no room for the new file of an atomic save. A
// file there that may be written is saved in place all the same, keeping its owner and
// mode; a file that does not exist yet cannot be made.
void TestSaveFaults::writableFileInLockedFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    const bool root = ::geteuid() == 0;
    const passwd *nobody = root ? ::getpwnam("nobody") : nullptr;
    if (root && !nobody)
        QSKIP("there is no user nobody to save as");

    // As root the child saves as nobody, who may write the file but not its folder; as
    // anyone else the folder is made read-only.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    m_lockedFolder = folder;
    const QString target = folder + QStringLiteral("/saved.") + kind;
    const QByteArray targetPath = QFile::encodeName(target);
    if (exists) {
        QVERIFY(writeOldContent(target));
        QVERIFY(::chmod(targetPath.constData(), 0644) == 0);
        if (root)
            QVERIFY(::chown(targetPath.constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    struct stat before {};
    if (exists)
        QVERIFY(::stat(targetPath.constData(), &before) == 0);

    std::function<void()> prepare = [] {};
    if (root) {
        prepare = becomeUser(*nobody);
    } else {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("a read-only folder takes new files here");
    }

    const QJsonObject result = runChild(kind, target, prepare);
    if (result.value(QStringLiteral("notPrepared")).toBool())
        QSKIP("this program cannot be run as nobody here");
    QVERIFY2(!result.isEmpty(), "the child save did not report");
    QCOMPARE(result.value(QStringLiteral("saved")).toBool(), exists);

    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (exists) {
        QCOMPARE(left, QStringList{QFileInfo(target).fileName()});
        QVERIFY(contents(target).startsWith(kind == QLatin1String("kv") ? "Search0=" : "/music/"));
        struct stat after {};
        QVERIFY(::stat(targetPath.constData(), &after) == 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
    } else {
        QCOMPARE(left, QStringList());
    }

    if (kind == QLatin1String("kv")) {
        QCOMPARE(result.value(QStringLiteral("error")).toString(),
                 exists ? QString() : QStringLiteral("70 Permission denied"));
        return;
    }
    const QJsonArray boxes = result.value(QStringLiteral("boxes")).toArray();
    if (exists) {
        QVERIFY(boxes.isEmpty());
    } else {
        QCOMPARE(boxes.size(), 1);
        const QJsonObject box = boxes.at(0).toObject();
        QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Save Error"));
        QCOMPARE(box.value(QStringLiteral("text")).toString(),
                 QStringLiteral("An error occurred when trying to save to '") + target
                     + QStringLiteral("' : Permission denied, 70"));
    }
}

void TestSaveFaults::readOnlyFileKept_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"m3u", "tsv", "kv"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A file its owner made read-only, in a folder anyone may write: a rename would replace
// it all the same, so the save is refused as writing it would be.
void TestSaveFaults::readOnlyFileKept()
{
    QFETCH(QString, kind);
    const bool root = ::geteuid() == 0;
    const passwd *nobody = root ? ::getpwnam("nobody") : nullptr;
    if (root && !nobody)
        QSKIP("there is no user nobody to save as");

    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    const QString target = folder + QStringLiteral("/kept.") + kind;
    QVERIFY(writeOldContent(target));
    // As root the file stays root's and nobody saves; anyone else saves over a 0444 file.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), root ? 0644 : 0444) == 0);

    std::function<void()> prepare = [] {};
    if (root) {
        prepare = becomeUser(*nobody);
    }
    const QJsonObject result = runChild(kind, target, prepare);
    if (result.value(QStringLiteral("notPrepared")).toBool())
        QSKIP("this program cannot be run as nobody here");
    QVERIFY2(!result.isEmpty(), "the child save did not report");
    QVERIFY(!result.value(QStringLiteral("saved")).toBool());
    QCOMPARE(contents(target), kOldContent);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QFileInfo(target).fileName()});
    if (kind == QLatin1String("kv")) {
        QCOMPARE(result.value(QStringLiteral("error")).toString(), QStringLiteral("70 Permission denied"));
        return;
    }
    const QJsonArray boxes = result.value(QStringLiteral("boxes")).toArray();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("An error occurred when trying to save to '") + target
                 + QStringLiteral("' : Permission denied, 70"));
}

int main(int argc, char **argv)
{
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kChildMode)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestSaveFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
