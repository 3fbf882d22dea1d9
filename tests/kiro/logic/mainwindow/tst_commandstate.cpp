/*
 * Checks what checkMenusState derives from the playlist and its selection, the file loaded in the
 * player, the pattern string and an existence callback. The table test builds a list, selects an
 * entry and compares the fields of the returned state with the row. The other two tests cover how
 * often the callback is asked, and how the title behaves when the list is filled, sorted and
 * cleared.
 */
#include "logic/mainwindow/commandstate.h"
#include "logic/playlist/playlist.h"

#include <QSet>
#include <QTest>

using kiro::CommandState;
using kiro::PlayList;

Q_DECLARE_METATYPE(CommandState::Icon)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCommandState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void state_data();
    void state();
    void fileExistsAskedOnceAndNeverForAnEmptyList();
    void titleFollowsTheSelection();
};

void TestCommandState::state_data()
{
    QTest::addColumn<QStringList>("paths");
    // Counts from zero, with -1 for no entry, while the title counts from one: 1 in a list of
    // three gives "2 of 3".
    QTest::addColumn<int>("selected");
    // Empty means nothing is loaded. With entries in the list, that enables play and disables
    // stop; a loaded file swaps the two.
    QTest::addColumn<QString>("playerFile");
    // Patterns are separated by semicolons. An empty string turns refresh off, whatever the list
    // holds.
    QTest::addColumn<QString>("exts");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("listCommands");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QString>("title");
    // Without entries the label is absent, which is not the same as an empty string.
    QTest::addColumn<std::optional<QString>>("label");
    // Clear goes with an empty list, Show with a selected file that exists, Keep with one that
    // does not. The icon path is filled only for Show.
    QTest::addColumn<CommandState::Icon>("icon");
    QTest::addColumn<QString>("iconPath");

    const QStringList three{QStringLiteral("/m/a/one.mp3"), QStringLiteral("/m/b/two.mp3"),
                            QStringLiteral("/m/c/three.mp3")};
    const QString title2 = QStringLiteral("Tonvella - 2 of 3 (/m/b/two.mp3)");

    QTest::newRow("empty, idle")
        << QStringList() << -1 << QString() << QStringLiteral("*.mp3") << QStringList()
        << false << false << false << true << QStringLiteral("Tonvella - 0 files")
        << std::optional<QString>() << CommandState::Icon::Clear << QString();
    // The empty list outweighs the loaded file: stop stays disabled although the player still has
    // one.
    QTest::newRow("empty, a file still loaded")
        << QStringList() << -1 << QStringLiteral("/gone.mp3") << QStringLiteral("*.mp3")
        << QStringList() << false << false << false << true
        << QStringLiteral("Tonvella - 0 files") << std::optional<QString>()
        << CommandState::Icon::Clear << QString();
    QTest::newRow("empty, no patterns")
        << QStringList() << -1 << QString() << QString() << QStringList() << false << false
        << false << false << QStringLiteral("Tonvella - 0 files") << std::optional<QString>()
        << CommandState::Icon::Clear << QString();
    // The label keeps the last folder and the file name, so "/m/b/two.mp3" becomes "b/two.mp3".
    QTest::newRow("entries, idle, file exists")
        << three << 1 << QString() << QStringLiteral("*.mp3") << QStringList{three[1]} << true
        << false << true << true << title2 << std::optional<QString>(QStringLiteral("b/two.mp3"))
        << CommandState::Icon::Show << three[1];
    // The file that exists is the loaded one, three[0], while three[1] is selected. Keep shows
    // that the lookup concerns the selection and not the loaded file.
    QTest::newRow("entries, loaded, file missing")
        << three << 1 << three[0] << QStringLiteral("*.mid;*.rmi") << QStringList{three[0]}
        << false << true << true << true << title2
        << std::optional<QString>(QStringLiteral("b/two.mp3")) << CommandState::Icon::Keep
        << QString();
    QTest::newRow("entries, no patterns")
        << three << 0 << QString() << QString() << QStringList() << true << false << true << false
        << QStringLiteral("Tonvella - 1 of 3 (/m/a/one.mp3)")
        << std::optional<QString>(QStringLiteral("a/one.mp3")) << CommandState::Icon::Keep
        << QString();
    // Parentheses and spaces in the path must come through unchanged, even inside the title's own
    // parentheses.
    QTest::newRow("path with spaces and parentheses")
        << QStringList{QStringLiteral("/x (1)/my song.mp3")} << 0 << QString()
        << QStringLiteral("*.mp3") << QStringList() << true << false << true << true
        << QStringLiteral("Tonvella - 1 of 1 (/x (1)/my song.mp3)")
        << std::optional<QString>(QStringLiteral("x (1)/my song.mp3")) << CommandState::Icon::Keep
        << QString();
}

void TestCommandState::state()
{
    QFETCH(QStringList, paths);
    QFETCH(int, selected);
    QFETCH(QString, playerFile);
    QFETCH(QString, exts);
    QFETCH(QStringList, existing);

    PlayList list;
    list.appendPaths(paths);
    // Has to follow appendPaths, because the index refers to an entry already in the list.
    list.select(selected);
    const QSet<QString> files(existing.begin(), existing.end());
    const CommandState s = kiro::checkMenusState(
        list, playerFile, exts, [&](const QString &path) { return files.contains(path); });

    QTEST(s.playEnabled, "play");
    QTEST(s.stopEnabled, "stop");
    QTEST(s.listCommandsEnabled, "listCommands");
    QTEST(s.refreshEnabled, "refresh");
    QTEST(s.title, "title");
    QTEST(s.compactLabel, "label");
    QTEST(s.icon, "icon");
    QTEST(s.iconPath, "iconPath");
}

void TestCommandState::fileExistsAskedOnceAndNeverForAnEmptyList()
{
    PlayList list;
    QStringList asked;
    // Says yes to everything and notes each path, so any lookup made for the empty list would show
    // up.
    const auto exists = [&](const QString &path) {
        asked.append(path);
        return true;
    };
    kiro::checkMenusState(list, QString(), QStringLiteral("*.mp3"), exists);
    QVERIFY(asked.isEmpty());

    list.appendPaths({QStringLiteral("/a/b.mp3"), QStringLiteral("/a/c.mp3")});
    kiro::checkMenusState(list, QString(), QStringLiteral("*.mp3"), exists);
    // Comparing the whole list checks the count and the path together: two entries, one question,
    // about the first one, which is selected without a call to select().
    QCOMPARE(asked, QStringList{QStringLiteral("/a/b.mp3")});
}

void TestCommandState::titleFollowsTheSelection()
{
    PlayList list;
    list.appendPaths({QStringLiteral("/z/zed.mp3"), QStringLiteral("/a/alpha.mp3")});
    QCOMPARE(kiro::titleText(list), QStringLiteral("Tonvella - 1 of 2 (/z/zed.mp3)"));
    // Sorting moves "/z/zed.mp3" from first to second place and the selection goes with it, so the
    // path in the title stays and its number becomes 2.
    list.sort();
    QCOMPARE(kiro::titleText(list), QStringLiteral("Tonvella - 2 of 2 (/z/zed.mp3)"));
    list.clear();
    QCOMPARE(kiro::titleText(list), QStringLiteral("Tonvella - 0 files"));
}

QTEST_MAIN(TestCommandState)
#include "tst_commandstate.moc"
