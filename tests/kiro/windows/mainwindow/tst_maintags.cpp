// The list's tags through the main window: the Title mode, tool tips and the list's
// length, read by the real scanner from a scripted reader and a cache in memory.
#include "mainwindowrig.h"

#include "fakes/faketags.h"
#include "windows/mainwindow/listtags.h"

#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace kiro;
using namespace kiro::test;

namespace {

constexpr int kWaitMs = 10000;

TagInfo song(const QString &title, const QString &artist, qint64 lengthMs)
{
    TagInfo tags;
    tags.title = title;
    tags.artist = artist;
    tags.lengthMs = lengthMs;
    return tags;
}

// A folder of small files the scanner can stamp, with the tags the reader gives them.
struct TaggedFolder {
    QTemporaryDir dir;
    ScriptedTagReader reader;
    MemoryTagCache cache;

    QString add(const QString &name, const std::optional<TagInfo> &tags)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        if (tags)
            reader.tags.insert(path, *tags);
        return path;
    }
    void lend(Rig &rig)
    {
        rig.tagReader = &reader;
        rig.tagCache = &cache;
    }
};

QString lengthLine(const Rig &rig)
{
    auto *label = rig.window->statusBar()->findChild<QLabel *>(QStringLiteral("listLength"));
    return label ? label->text() : QStringLiteral("(no label)");
}

} // namespace

class TestMainTags : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void lengthFollowsEdits();
    void titleModeSortsOnceTagsAreKnown();
    void titleModeIsStoredAndRestored();
    void countOnlyWithoutTags();
    void longListIsReadAsItComesIntoView();
    void longListIsReadFromTheRowsShownAfterTheEdit();
    void changedFileIsReadAgain();
};

void TestMainTags::lengthFollowsEdits()
{
    TaggedFolder folder;
    const QString a = folder.add("a.mp3", song("One", "Ann", 60000));
    const QString b = folder.add("b.mp3", song("Two", "Bob", 2 * 86400000LL + 120000));
    const QString c = folder.add("c.mp3", song("Three", "", 3 * 3600000));
    const QString notes = folder.add("notes.mp3", std::nullopt);
    Rig rig;
    folder.lend(rig);
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    QCOMPARE(lengthLine(rig), QStringLiteral("0 files"));

    rig.addEntries({a, b, c});
    QTRY_COMPARE_WITH_TIMEOUT(lengthLine(rig), QStringLiteral("3 files, 2 days 3:03:00"), kWaitMs);
    const int readsBefore = folder.reader.reads;

    // Remove b.mp3 through the menu, as the user does.
    w.playList().select(w.playList().paths().indexOf(b));
    rig.action("mnuRemove")->trigger();
    QCOMPARE(w.playList().count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(lengthLine(rig), QStringLiteral("2 files, 3:01:00"), kWaitMs);

    // A file without a length: the total is a lower bound from then on.
    rig.addEntries({notes});
    QTRY_COMPARE_WITH_TIMEOUT(lengthLine(rig), QStringLiteral("3 files, at least 3:01:00"), kWaitMs);
    // Only the new file was read: what was known is not read again.
    QCOMPARE(folder.reader.reads, readsBefore + 1);

    rig.action("mnuClear")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(lengthLine(rig), QStringLiteral("0 files"), kWaitMs);
}

void TestMainTags::titleModeSortsOnceTagsAreKnown()
{
    TaggedFolder folder;
    // File names in one order, titles in the other; one file has no title.
    const QString a = folder.add("a.mp3", song("Zebra", "Ann", 1000));
    const QString b = folder.add("b.mp3", song("Moon", "", 1000));
    const QString c = folder.add("c.mp3", song("Apple", "Ann", 1000));
    const QString d = folder.add("d.mp3", song("", "Nobody", 1000));
    Rig rig;
    folder.lend(rig);
    frmMain &w = rig.open();
    rig.addEntries({a, b, c, d});
    w.playList().select(0);
    QVERIFY(rig.showAndActivate());

    QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(rig.action("mnuShow4")->isChecked());
    QCOMPARE(w.playList().ShowMode(), int(ShowTitle));
    const QStringList titled{"Ann - Apple", "Ann - Zebra", "d.mp3", "Moon"};
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownNames(), titled, kWaitMs);
    // The selected entry moved with the sort; the window follows it.
    QCOMPARE(w.playList().Path(w.playList().SelectedEntry()), a);
    QTRY_COMPARE(rig.viewSelectedRow(), 1);
    QCOMPARE(w.compactWindow().filePlaying(), QStringLiteral("Ann - Zebra"));
    QVERIFY(w.windowTitle().contains(QStringLiteral("2 of 4")));

    const QModelIndex first = w.playList().index(0);
    QCOMPARE(first.data(Qt::ToolTipRole).toString(),
             QStringLiteral("Title: Apple\nArtist: Ann\nLength: 0:00:01\nPath: ") + c);

    // Back to file names: the tags stay known, the names are the files' again.
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(rig.shownNames(), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    QCOMPARE(w.playList().index(2).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Title: Apple\nArtist: Ann\nLength: 0:00:01\nPath: ") + c);
}

void TestMainTags::titleModeIsStoredAndRestored()
{
    TaggedFolder folder;
    const QString a = folder.add("a.mp3", song("Zebra", "", 1000));
    const QString b = folder.add("b.mp3", song("Apple", "", 1000));
    {
        Rig rig;
        frmMain &w = rig.open();
        rig.addEntries({a});
        QVERIFY(rig.showAndActivate());
        QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
        w.close();
        QCOMPARE(rig.settings.kiro(QStringLiteral("Show")), QStringLiteral("4"));
    }
    Rig rig;
    folder.lend(rig);
    rig.settings.setKiro(QStringLiteral("Show"), QStringLiteral("4"));
    frmMain &w = rig.open();
    QVERIFY(rig.action("mnuShow4")->isChecked());
    QCOMPARE(w.playList().ShowMode(), int(ShowTitle));
    // Loaded before any tag is known: by file name first, by title once the tags are in.
    rig.addEntries({a, b});
    QCOMPARE(rig.shownNames(), (QStringList{"a.mp3", "b.mp3"}));
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownNames(), (QStringList{"Apple", "Zebra"}), kWaitMs);
}

void TestMainTags::countOnlyWithoutTags()
{
    Rig rig;
    frmMain &w = rig.open();
    rig.addEntries({"/m/a.mp3", "/m/b.mp3"});
    QVERIFY(rig.showAndActivate());
    QTRY_COMPARE(lengthLine(rig), QStringLiteral("2 files"));
    QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(rig.shownNames(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(w.playList().index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("Path: /m/b.mp3"));
}

void TestMainTags::longListIsReadAsItComesIntoView()
{
    TaggedFolder folder;
    Rig rig;
    folder.lend(rig);
    frmMain &w = rig.open();
    QStringList paths;
    const int count = ListTags::kWholeListLimit + 1;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i, 6, 10, QLatin1Char('0')));
    rig.addEntries(paths);
    QVERIFY(rig.showAndActivate());
    QTRY_COMPARE_WITH_TIMEOUT(lengthLine(rig), QStringLiteral("200,001 files"), kWaitMs);

    // Only what is in view is read; the end of the list once it is scrolled to.
    const QString last = paths.last();
    const TagsView tags = w.playList().tags();
    QVERIFY(tags);
    QTRY_VERIFY_WITH_TIMEOUT(tags.contains(paths.first()), kWaitMs);
    QVERIFY(tags.size() < 10000);
    QVERIFY(!tags.contains(last));
    rig.list()->scrollTo(w.playList().index(count - 1));
    QTRY_VERIFY_WITH_TIMEOUT(tags.contains(last), kWaitMs);
    QVERIFY(tags.size() < 20000);
}

// A long list's reading starts once the edit is over: after a sort, the rows in view are
// the sorted list's first rows, and those are read first.
void TestMainTags::longListIsReadFromTheRowsShownAfterTheEdit()
{
    TaggedFolder folder;
    QStringList paths;
    for (int i = 12000; i >= 0; --i)
        paths.append(folder.add(QStringLiteral("%1.mp3").arg(i, 5, 10, QLatin1Char('0')), std::nullopt));
    Rig rig;
    folder.lend(rig);
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    // One edit, as a drop of files or a search file's end makes it.
    w.playList().appendPaths(paths);
    w.playList().sort();
    w.CheckMenus();
    QTRY_VERIFY_WITH_TIMEOUT(!folder.reader.readPaths().isEmpty(), kWaitMs);
    QStringList top;
    for (int i = 0; i < 50; ++i)
        top.append(w.playList().Path(i));
    QCOMPARE(top.first(), paths.last());
    QVERIFY2(top.contains(folder.reader.readPaths().first()), qPrintable(folder.reader.readPaths().first()));
}

// A file rewritten since its tags were read shows its new tags once it is added again or
// the list is loaded again; an unchanged one is not read again.
void TestMainTags::changedFileIsReadAgain()
{
    TaggedFolder folder;
    const QString a = folder.add("a.mp3", song("One", "", 1000));
    const QString b = folder.add("b.mp3", song("Two", "", 1000));
    Rig rig;
    folder.lend(rig);
    frmMain &w = rig.open();
    rig.addEntries({a, b});
    w.playList().select(0);
    QVERIFY(rig.showAndActivate());
    QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownNames(), (QStringList{"One", "Two"}), kWaitMs);
    QCOMPARE(folder.reader.reads, 2);

    const auto rewrite = [&](const QString &path, const QByteArray &bytes, const TagInfo &tags) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        folder.reader.tags.insert(path, tags);
    };
    // The scanner reads on other threads: the scripted tags change only while none runs.
    rewrite(a, "longer", song("Uno", "", 1000));
    rig.addEntries({b});
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownNames(), (QStringList{"Two", "Two", "Uno"}), kWaitMs);
    QCOMPARE(folder.reader.reads, 3);

    // The list loaded again: cleared, then filled.
    rewrite(b, "much longer", song("Dos", "", 1000));
    rig.action("mnuClear")->trigger();
    rig.addEntries({a, b});
    QTRY_COMPARE_WITH_TIMEOUT(rig.shownNames(), (QStringList{"Dos", "Uno"}), kWaitMs);
    QCOMPARE(folder.reader.reads, 4);
}

QTEST_MAIN(TestMainTags)
#include "tst_maintags.moc"
