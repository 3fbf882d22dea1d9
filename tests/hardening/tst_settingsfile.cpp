// The settings file is written only where a file may be: a regular file, through links
// to one, or a new one. A pipe stands for any node that is not a file (a device would do
// the same, but no test touches a real device): it is neither read, which would wait for
// ever, nor replaced, and the program is told once that settings are not being saved.

#include "outside/settings/realsettingskeys.h"
#include "outside/settings/realsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using kiro::RealSettingsKeys;
using kiro::RealSettingsStore;

namespace {

// Show=3 differs from the values the tests save (2 and 1), so a later read tells the old file from
// a new write.
const QByteArray kOldSettings = "[Kiro]\nShow=3\n";

// A file that cannot be opened gives "<missing>", so it is not mistaken for an empty one. Not to
// be called on a pipe: opening one to read waits for a writer.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// lstat looks at the name itself and does not follow links, so a link to a pipe gives false here;
// the pipe behind it has to be asked about by its own name.
bool isPipe(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void notAFileIsNeverWritten_data();
    void notAFileIsNeverWritten();
    void fileIsWritten_data();
    void fileIsWritten();

private:
    QString config(const QString &name) const { return m_config.filePath(name); }
    // Puts `shape` at the settings file's name: "pipe", "link to pipe", "link loop",
    // "file", "link to file" or "none".
    void plant(const QString &shape);
    // Where the store is expected to keep its file. It holds only while XDG_CONFIG_HOME points at
    // m_config; fileIsWritten compares the store's own file name with what QSettings gives.
    QString settingsFile() const { return config(QStringLiteral("Pellworth.ini")); }

    QTemporaryDir m_config;
};

void TestSettingsFile::initTestCase()
{
    // QSettings fixes the folder at its first use in a process: this one, from the start.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// Runs before every data row, so each starts with an empty folder. QDir::System is needed to list
// pipes and links that lead nowhere; one left behind would make the next mkfifo or symlink fail
// because the name exists.
void TestSettingsFile::init()
{
    const QStringList names = QDir(m_config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        QVERIFY(::unlink(QFile::encodeName(config(name)).constData()) == 0);
}

// Works in two steps: the substring tests make the target under its own name, then the exact tests
// move it to the settings name or link to it. "link to pipe" makes "pipe" and then the link; "link
// loop" needs no target, and "none" matches nothing and leaves the folder as it is.
void TestSettingsFile::plant(const QString &shape)
{
    const QByteArray ini = QFile::encodeName(settingsFile());
    if (shape.contains(QLatin1String("pipe")))
        QVERIFY(::mkfifo(QFile::encodeName(config(QStringLiteral("pipe"))).constData(), 0600) == 0);
    // The inner scope closes the file, so its text is on disk before it is renamed or read by a
    // store.
    if (shape.contains(QLatin1String("file"))) {
        QFile file(config(QStringLiteral("real.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kOldSettings) == kOldSettings.size());
    }
    // Renaming rather than copying leaves a single entry in the folder, which the listing in
    // notAFileIsNeverWritten counts on.
    if (shape == QLatin1String("pipe"))
        QVERIFY(::rename(QFile::encodeName(config(QStringLiteral("pipe"))).constData(), ini.constData()) == 0);
    if (shape == QLatin1String("file"))
        QVERIFY(::rename(QFile::encodeName(config(QStringLiteral("real.ini"))).constData(), ini.constData()) == 0);
    // A relative target is resolved from the link's own folder, so this reaches the pipe made
    // above.
    if (shape == QLatin1String("link to pipe"))
        QVERIFY(::symlink("pipe", ini.constData()) == 0);
    if (shape == QLatin1String("link to file"))
        QVERIFY(::symlink("real.ini", ini.constData()) == 0);
    // The link names itself, so following it ends in an error and never reaches a node.
    if (shape == QLatin1String("link loop"))
        QVERIFY(::symlink("Pellworth.ini", ini.constData()) == 0);
}

void TestSettingsFile::notAFileIsNeverWritten_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("atStart");
    for (const char *shape : {"pipe", "link to pipe", "link loop"}) {
        QTest::addRow("%s, from the start", shape) << QString::fromLatin1(shape) << true;
        QTest::addRow("%s, put there while running", shape) << QString::fromLatin1(shape) << false;
    }
}

void TestSettingsFile::notAFileIsNeverWritten()
{
    QFETCH(QString, shape);
    QFETCH(bool, atStart);
    if (atStart)
        plant(shape);
    else
        plant(QStringLiteral("file"));
    // Built only after planting, so with atStart the store meets the bad node first.
    RealSettingsStore store;
    QStringList told;
    store.onSavesRefused([&](const QString &text) { told << text; });
    // No event loop runs in between, so a refusal found before the handler was set must be told
    // while it is being set.
    QCOMPARE(told.size(), atStart ? 1 : 0);
    if (!atStart) {
        // Proves that the regular file was read before it is swapped for the other node.
        QCOMPARE(store.GetSetting(QStringLiteral("Kiro"), QStringLiteral("Show")), QStringLiteral("3"));
        // symlink does not replace an existing name, so the old file has to go first.
        QVERIFY(::unlink(QFile::encodeName(settingsFile()).constData()) == 0);
        plant(shape);
    }

    // Three changes, one of them a deletion, must together add no more than the one message
    // checked below.
    store.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("Show"), QStringLiteral("2"));
    store.SaveSetting(QStringLiteral("Kiro/RecentSearchLoc"), QStringLiteral("0"), QStringLiteral("/music"));
    store.DeleteSetting(QStringLiteral("Kiro/Gone"));

    QCOMPARE(told, QStringList{QStringLiteral("Settings are not saved: ") + settingsFile()
                               + QStringLiteral(" is not a regular file")});
    QVERIFY(store.savesRefused());
    // Nothing at the name changed and nothing was added beside it.
    if (shape == QLatin1String("link to pipe"))
        QVERIFY(isPipe(config(QStringLiteral("pipe"))));
    // isSymLink asks about the name itself, so a link replaced by a regular file would show up
    // here.
    QCOMPARE(QFileInfo(settingsFile()).isSymLink(), shape.startsWith(QLatin1String("link")));
    if (shape == QLatin1String("pipe"))
        QVERIFY(isPipe(settingsFile()));
    // entryList sorts by name, so "Pellworth.ini" comes before "pipe". A temporary or lock file
    // left by a refused save would make the lists differ.
    QStringList expected{QStringLiteral("Pellworth.ini")};
    if (shape.contains(QLatin1String("pipe")) && shape != QLatin1String("pipe"))
        expected << QStringLiteral("pipe");
    QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
    // The run goes on with what it saved.
    QCOMPARE(store.GetSetting(QStringLiteral("Kiro"), QStringLiteral("Show")), QStringLiteral("2"));
    QCOMPARE(RealSettingsKeys(&store).childKeys(QStringLiteral("Kiro/RecentSearchLoc")), QStringList{"0"});
    QVERIFY(store.HasSetting(QStringLiteral("Kiro/RecentSearchLoc"), QStringLiteral("0")));
    // Without the store the keys come from outside its memory, and there nothing was saved: the
    // values above live only in this store.
    QCOMPARE(RealSettingsKeys().childKeys(QStringLiteral("Kiro")), QStringList());
}

void TestSettingsFile::fileIsWritten_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("new file") << QStringLiteral("none");
    QTest::newRow("regular file") << QStringLiteral("file");
    QTest::newRow("link to a regular file") << QStringLiteral("link to file");
}

void TestSettingsFile::fileIsWritten()
{
    QFETCH(QString, shape);
    plant(shape);
    RealSettingsStore store;
    QStringList told;
    store.onSavesRefused([&](const QString &text) { told << text; });

    store.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("Show"), QStringLiteral("1"));

    QVERIFY(told.isEmpty());
    QVERIFY(!store.savesRefused());
    QCOMPARE(store.fileName(), QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pellworth")).fileName());
    // For a link the target is read directly. Reading through the settings name would also pass if
    // the link had been replaced by a new file.
    const QString written = shape == QLatin1String("link to file") ? config(QStringLiteral("real.ini")) : settingsFile();
    // The store is still alive here, so SaveSetting itself must have brought the text to disk. The
    // exact match also shows that the old Show=3 is gone.
    QCOMPARE(contents(written), QByteArray("[Kiro]\nShow=1\n"));
    QCOMPARE(RealSettingsKeys(&store).childKeys(QStringLiteral("Kiro")), QStringList{"Show"});
    QCOMPARE(RealSettingsKeys().childKeys(QStringLiteral("Kiro")), QStringList{"Show"});
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
