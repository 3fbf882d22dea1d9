// Where a save may land. Both savers, the list's and kv's, share one core, and each case
// runs through both: a link another user planted in a shared sticky folder (another user
// is played by a uid nobody has, given to the link with lchown, so these cases need
// root), links that loop, unfinished files that a killed save left behind, and the owner
// of a file that root saves again.

#include "kv/configfile.h"
#include "kv/error.h"
#include "logic/listfiles/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kiro::AtomicFile;

namespace {

const QByteArray kPrecious = "precious\r\n";

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Saves one entry through the saver named by `kind`; answers 0 or the error number.
int save(const QString &kind, const QString &target)
{
    if (kind == QLatin1String("list")) {
        const auto failure = AtomicFile::replace(target, "/music/a.mp3\r\n");
        return failure ? failure->number : 0;
    }
    kv::ConfigFile table;
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1"));
    try {
        table.ConfigSave(target);
        return 0;
    } catch (const kv::Error &error) {
        return error.number();
    }
}

QByteArray savedBy(const QString &kind)
{
    return kind == QLatin1String("list") ? QByteArray("/music/a.mp3\r\n") : QByteArray("a=1\r\n");
}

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

// A uid that no user of this machine has: another user, as far as any check can tell.
uid_t unusedUid()
{
    uid_t uid = 54321;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

// The id of a process that has already ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void addKinds(const char *row, const std::function<void(QTestData &)> &values)
{
    for (const char *kind : {"list", "kv"})
        values(QTest::addRow("%s, %s", kind, row) << QString::fromLatin1(kind));
}

} // namespace

class TestSaveTargets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void linkInSharedFolder_data();
    void linkInSharedFolder();
    void linkLoops_data();
    void linkLoops();
    void staleUnfinishedFilesRemoved_data();
    void staleUnfinishedFilesRemoved();
    void rootKeepsOwner_data();
    void rootKeepsOwner();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSaveTargets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSaveTargets::linkInSharedFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<QString>("linkOwner");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<int>("error");
    // The kernel's rule: in a sticky world-writable folder a link is followed only when
    // it is the follower's own or the folder owner's.
    const auto rows = [](const char *row, bool sticky, const char *owner, bool dangling, int error) {
        addKinds(row, [=](QTestData &data) { data << sticky << QString::fromLatin1(owner) << dangling << error; });
    };
    rows("another user's link, sticky folder", true, "other", false, 70);
    rows("another user's dangling link, sticky folder", true, "other", true, 70);
    rows("own link, sticky folder", true, "self", false, 0);
    rows("folder owner's link, sticky folder", true, "folder", false, 0);
    rows("another user's link, folder not sticky", false, "other", false, 0);
}

void TestSaveTargets::linkInSharedFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, sticky);
    QFETCH(QString, linkOwner);
    QFETCH(bool, dangling);
    QFETCH(int, error);
    if (linkOwner != QLatin1String("self") && ::geteuid() != 0)
        QSKIP("another user's link is made with chown, which needs root");

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("private")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString victim = path(QStringLiteral("private/victim"));
    if (!dangling)
        QVERIFY(writeFile(victim, kPrecious));
    const QString link = path(QStringLiteral("shared/x.m3u"));
    QVERIFY(QFile::link(victim, link));
    const uid_t other = unusedUid();
    if (linkOwner != QLatin1String("self"))
        QVERIFY(::lchown(encoded(link).constData(), other, other) == 0);
    if (linkOwner == QLatin1String("folder"))
        QVERIFY(::chown(encoded(path(QStringLiteral("shared"))).constData(), other, other) == 0);
    QVERIFY(::chmod(encoded(path(QStringLiteral("shared"))).constData(), sticky ? 01777 : 0777) == 0);

    QCOMPARE(save(kind, link), error);

    QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
    if (error) {
        QCOMPARE(contents(victim), dangling ? QByteArray("<missing>") : kPrecious);
        QCOMPARE(entries(path(QStringLiteral("private"))), dangling ? QStringList() : QStringList{"victim"});
    } else {
        QCOMPARE(contents(victim), savedBy(kind));
        QCOMPARE(entries(path(QStringLiteral("private"))), QStringList{"victim"});
    }
    QCOMPARE(entries(path(QStringLiteral("shared"))), QStringList{"x.m3u"});
}

void TestSaveTargets::linkLoops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("links"); // "name>target", made in order
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<int>("error");
    addKinds("link to itself", [](QTestData &d) { d << QStringList{"a.m3u>a.m3u"} << "a.m3u" << 75; });
    addKinds("two links naming each other",
             [](QTestData &d) { d << QStringList{"a.m3u>b.m3u", "b.m3u>a.m3u"} << "a.m3u" << 75; });
    addKinds("chain into a loop",
             [](QTestData &d) { d << QStringList{"a.m3u>b.m3u", "b.m3u>c.m3u", "c.m3u>b.m3u"} << "a.m3u" << 75; });
    addKinds("folder link to itself", [](QTestData &d) { d << QStringList{"d>d"} << "d/a.m3u" << 75; });
    // The kernel follows at most 40 links in one lookup, and so does a save.
    QStringList chain;
    for (int i = 0; i < 40; ++i)
        chain << QStringLiteral("l%1>l%2").arg(i).arg(i + 1);
    addKinds("40 links to a file", [=](QTestData &d) { d << chain << "l0" << 0; });
    addKinds("41 links", [=](QTestData &d) { d << (QStringList{"m>l0"} + chain) << "m" << 75; });
}

void TestSaveTargets::linkLoops()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, links);
    QFETCH(QString, saveTo);
    QFETCH(int, error);
    QStringList made;
    for (const QString &link : links) {
        const QStringList parts = link.split(QLatin1Char('>'));
        QVERIFY(::symlink(encoded(parts.at(1)).constData(), encoded(path(parts.at(0))).constData()) == 0);
        made << parts.at(0);
    }
    const bool endsAtFile = error == 0;
    if (endsAtFile)
        QVERIFY(writeFile(path(QStringLiteral("l40")), kPrecious));

    QCOMPARE(save(kind, path(saveTo)), error);

    // Every link is still the link it was.
    for (const QString &link : links) {
        const QStringList parts = link.split(QLatin1Char('>'));
        char text[64] = {};
        QCOMPARE(::readlink(encoded(path(parts.at(0))).constData(), text, sizeof text - 1), ssize_t(parts.at(1).size()));
        QCOMPARE(QString::fromLatin1(text), parts.at(1));
    }
    if (endsAtFile) {
        QCOMPARE(contents(path(QStringLiteral("l40"))), savedBy(kind));
        made << QStringLiteral("l40");
    }
    made.sort();
    QStringList left = entries(m_dir->path());
    left.sort();
    QCOMPARE(left, made);
}

void TestSaveTargets::staleUnfinishedFilesRemoved_data()
{
    QTest::addColumn<QString>("kind");
    addKinds("save", [](QTestData &) {});
}

// A save killed part-way leaves its unfinished file beside the target; the next save of
// that file removes it, and only what is surely such a leftover of this user's.
void TestSaveTargets::staleUnfinishedFilesRemoved()
{
    QFETCH(QString, kind);
    const QString target = path(QStringLiteral("saved.m3u"));
    QVERIFY(writeFile(target, kPrecious));
    const QString ended = QString::number(endedProcess());
    const QString running = QString::number(::getppid());
    const QString stale = QStringLiteral(".saved.m3u.saving-") + ended + QStringLiteral("-k3x9");
    const QStringList kept = {
        QStringLiteral(".saved.m3u.saving-") + running + QStringLiteral("-k3x9"), // its save may still run
        QStringLiteral(".other.m3u.saving-") + ended + QStringLiteral("-k3x9"),   // another file's
        QStringLiteral(".saved.m3u.saving-notes"),                                // not of the form
        QStringLiteral(".saved.m3u.saving-") + ended + QStringLiteral("-K3X9"),   // not of the form
    };
    for (const QString &name : kept + QStringList{stale})
        QVERIFY(writeFile(path(name), "unfinished"));
    QString othersStale;
    if (::geteuid() == 0) {
        othersStale = QStringLiteral(".saved.m3u.saving-") + ended + QStringLiteral("-z0");
        QVERIFY(writeFile(path(othersStale), "unfinished"));
        QVERIFY(::chown(encoded(path(othersStale)).constData(), unusedUid(), unusedUid()) == 0);
    }

    QCOMPARE(save(kind, target), 0);

    QCOMPARE(contents(target), savedBy(kind));
    QStringList expected = kept + QStringList{QStringLiteral("saved.m3u")};
    if (!othersStale.isEmpty())
        expected << othersStale;
    expected.sort();
    QStringList left = entries(m_dir->path());
    left.sort();
    QCOMPARE(left, expected);
}

void TestSaveTargets::rootKeepsOwner_data()
{
    QTest::addColumn<QString>("kind");
    addKinds("save", [](QTestData &) {});
}

// Root saving another user's file leaves it that user's, with its mode.
void TestSaveTargets::rootKeepsOwner()
{
    QFETCH(QString, kind);
    if (::geteuid() != 0)
        QSKIP("only root can save a file that stays another user's");
    const QString target = path(QStringLiteral("theirs.m3u"));
    QVERIFY(writeFile(target, kPrecious));
    const uid_t other = unusedUid();
    QVERIFY(::chown(encoded(target).constData(), other, other) == 0);
    QVERIFY(::chmod(encoded(target).constData(), 0640) == 0);

    QCOMPARE(save(kind, target), 0);

    struct stat after {};
    QVERIFY(::stat(encoded(target).constData(), &after) == 0);
    QCOMPARE(contents(target), savedBy(kind));
    QCOMPARE(after.st_uid, other);
    QCOMPARE(after.st_gid, gid_t(other));
    QCOMPARE(int(after.st_mode & 07777), 0640);
}

QTEST_GUILESS_MAIN(TestSaveTargets)
#include "tst_savetargets.moc"
