/*
 * Checks PlayList as a list model, together with its builder, GetDisplay and DisplayOrder, on
 * inputs from a single path up to 70000 entries. Display names come from the path and the show
 * mode, so tests set a mode first and call SubDir when entries already in the list must take it
 * on. Edits are judged by what a view would notice: signals, rows, the selected entry and the
 * marks. Sort results are compared with fixed lists or with a stable sort by a QCollator that
 * ignores case and takes numbers by value. That order depends on the locale, which is why the
 * default locale is set again before each run.
 */
#include "logic/playlist/displayorder.h"
#include "logic/playlist/playlist.h"
#include "listdisplays.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <span>

using namespace kiro;

namespace {

} // namespace

// Each test builds its own lists, so the default locale is the one piece of state that could leak
// from one test into the next.
class TestPlayList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and each data row. sortOrder changes the default
    // locale for its row, and without this reset the tests after it would sort by the wrong rules.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void getDisplay_data();
    void getDisplay();
    void twoFilesWithOneName();

    void insertKeepsSelectedEntry();
    void builtEntriesGoInAsTheirPaths();
    void batchBuiltEntriesMatchOneByOne_data();
    void batchBuiltEntriesMatchOneByOne();
    void removeAt_data();
    void removeAt();
    void clearEmptiesEverything();
    void clearingALongListKeepsPathsHeldElsewhere();
    void marksAndSelectionUnderRandomEdits();

    void sortOrder_data();
    void sortOrder();
    void sortMovesSelectionAndPersistentIndexes();
    void subDirRederivesAndResorts();
    void subDirOnEmptyList();
    void weightedOrderMatchesCollator_data();
    void weightedOrderMatchesCollator();
    void longListSortsAsCollator_data();
    void longListSortsAsCollator();
};

// The second mode shows what follows the second separator from the end, or the whole path if it
// has fewer than two separators. The rows place separators where that count is easiest to get
// wrong.
void TestPlayList::getDisplay_data()
{
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folderAndFile");
    QTest::addColumn<QString>("fullPath");

    QTest::newRow("nested") << "/home/ann/Music/Pop/song.mp3" << "song.mp3" << "Pop/song.mp3"
                            << "/home/ann/Music/Pop/song.mp3";
    QTest::newRow("no separator") << "song.mp3" << "song.mp3" << "song.mp3" << "song.mp3";
    // The file name is empty here, so the last separator is also the last character, and the
    // folder mode still keeps "Music/" with it.
    QTest::newRow("trailing separator") << "/home/ann/Music/" << "" << "Music/" << "/home/ann/Music/";
    // The single separator leaves no second one to cut after, so the folder mode gives the whole
    // path, leading separator included.
    QTest::newRow("file at the root") << "/song.mp3" << "song.mp3" << "/song.mp3" << "/song.mp3";
    QTest::newRow("the root itself") << "/" << "" << "/" << "/";
    QTest::newRow("empty path") << "" << "" << "" << "";
    QTest::newRow("relative") << "Pop/song.mp3" << "song.mp3" << "Pop/song.mp3" << "Pop/song.mp3";
    QTest::newRow("share-like start") << "//share/song.mp3" << "song.mp3" << "share/song.mp3" << "//share/song.mp3";
    // The second separator from the end is the first of the pair, at index 2, so the folder mode
    // starts at index 3 and keeps the other one: "/b.mp3".
    QTest::newRow("doubled separator") << "/a//b.mp3" << "b.mp3" << "/b.mp3" << "/a//b.mp3";
    QTest::newRow("backslash is a plain character")
        << "C:\\Music\\song.mp3" << "C:\\Music\\song.mp3" << "C:\\Music\\song.mp3" << "C:\\Music\\song.mp3";
}

void TestPlayList::getDisplay()
{
    QFETCH(QString, src);
    QFETCH(QString, fileName);
    QFETCH(QString, folderAndFile);
    QFETCH(QString, fullPath);
    // Modes count from 1, so slot 0 holds a filler and a mode can be used as the index directly.
    const QString byMode[] = {QString(), fileName, folderAndFile, fullPath};
    for (int mode = 1; mode <= 3; ++mode) {
        QCOMPARE(GetDisplay(src, mode), byMode[mode]);
        // The display name is always the tail that displayOffset points at.
        QCOMPARE(src.mid(displayOffset(src, mode)), byMode[mode]);
    }
    // A mode outside 1 to 3 gives an empty name. The offset is then the length of the path, so the
    // tail cut at that offset is empty too and both functions still agree.
    for (int mode : {0, 4, -1}) {
        QCOMPARE(GetDisplay(src, mode), QString());
        QCOMPARE(displayOffset(src, mode), src.size());
    }
}

void TestPlayList::twoFilesWithOneName()
{
    PlayList list;
    list.setShowMode(ShowFileName);
    // The folders go in as b before a, so a sort that broke ties by path would swap the two and
    // fail below.
    list.appendPaths({"/music/b/song.mp3", "/music/a/song.mp3"});
    list.SubDir();
    QCOMPARE(list.count(), 2);
    QCOMPARE(displays(list), QStringList({"song.mp3", "song.mp3"}));
    // Equal names keep their order.
    QCOMPARE(list.paths(), QStringList({"/music/b/song.mp3", "/music/a/song.mp3"}));
}

void TestPlayList::insertKeepsSelectedEntry()
{
    // With entry 1 selected, inserting two rows at 0 or 1 pushes it to row 3, while inserting at 2
    // or 3 leaves it at row 1. The four positions cover both sides, the selected row itself and
    // the end.
    for (int at = 0; at <= 3; ++at) {
        PlayList list;
        // The tester listens to the model's signals and checks row counts and indexes around each
        // change, so a wrong begin or end call fails the test even where no line below looks for
        // it.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy selection(&list, &PlayList::selectionChanged);
        list.insertPaths(0, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        // The first entries put into an empty list select entry 0 by themselves, with one signal.
        QCOMPARE(list.SelectedEntry(), 0);
        QCOMPARE(selection.size(), 1);
        list.select(1);
        // Created after the first insertion, so it counts the second one alone.
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        list.insertPaths(at, {"/m/x.mp3", "/m/y.mp3"});
        QCOMPARE(inserted.size(), 1);
        // Argument 0 of rowsInserted is the parent index; 1 and 2 are the first and last new rows,
        // both inclusive, hence at and at + 1 for two paths.
        QCOMPARE(inserted.at(0).at(1).toInt(), at);
        QCOMPARE(inserted.at(0).at(2).toInt(), at + 1);
        QCOMPARE(list.Path(list.SelectedEntry()), QStringLiteral("/m/b.mp3"));
        QCOMPARE(list.Path(at), QStringLiteral("/m/x.mp3"));
        // No mode was set, so this also pins down the default: folder and file.
        QCOMPARE(list.data(list.index(at), Qt::DisplayRole).toString(), QStringLiteral("m/x.mp3"));
        QVERIFY(list.CanRnd());
    }
}

// Built entries must reach the list exactly as insertPaths puts the same paths there:
// rows, signals, selection, marks and display names, whether the list was empty (the
// entries are then moved in) or not, and when the mode changed after building.
void TestPlayList::builtEntriesGoInAsTheirPaths()
{
    const QStringList added{"/m/x/1.mp3", "/m/y/2.mp3"};
    struct Case {
        int existing;
        int at;
        bool modeChanged;
    };
    // The existing entries cover an empty list and a filled one. With entry 1 selected in the
    // filled list, positions 0 and 1 shift the selection while 2 and 3 leave it alone.
    for (const Case c : {Case{0, 0, false}, Case{0, 0, true}, Case{3, 0, false}, Case{3, 1, false},
                         Case{3, 2, true}, Case{3, 3, false}}) {
        const QString label = QStringLiteral("%1 entries, at %2, mode changed %3").arg(c.existing).arg(c.at).arg(c.modeChanged);
        PlayList byPaths;
        PlayList byBuilder;
        QAbstractItemModelTester tester(&byBuilder, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // One log per list, in signal order, so that a right set of signals sent in the wrong
        // order still shows as a difference.
        QStringList logs[2];
        PlayList *lists[2] = {&byPaths, &byBuilder};
        for (int k = 0; k < 2; ++k) {
            PlayList &list = *lists[k];
            QStringList &log = logs[k];
            for (int i = 0; i < c.existing; ++i)
                list.appendPaths({QStringLiteral("/m/old/%1.mp3").arg(i)});
            if (c.existing > 0)
                list.select(1);
            // Connected after the setup, so the logs hold the signals of the tested insertion and
            // nothing earlier. The lambdas may capture log by reference because it names an
            // element of logs, which outlives this loop.
            connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, &list,
                    [&log](const QModelIndex &, int first, int last) { log << QStringLiteral("about %1-%2").arg(first).arg(last); });
            connect(&list, &QAbstractItemModel::rowsInserted, &list,
                    [&log](const QModelIndex &, int first, int last) { log << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
            connect(&list, &PlayList::selectionChanged, &list,
                    [&log](int index) { log << QStringLiteral("selected %1").arg(index); });
        }

        // The paths are inserted after the mode change and so get file names straight away, which
        // is the result the builder has to match.
        if (c.modeChanged)
            byPaths.setShowMode(ShowFileName);
        byPaths.insertPaths(c.at, added);

        PlayListBuilder built = byBuilder.builder();
        for (const QString &path : added)
            built.append(path);
        // The change comes between building and inserting, so the builder's entries were made
        // under the old mode and insertBuilt has to bring them to the new one.
        if (c.modeChanged)
            byBuilder.setShowMode(ShowFileName);
        byBuilder.insertBuilt(c.at, std::move(built));
        // Handing over the builder must leave it empty, whether its entries were moved in as a
        // whole or added to existing ones.
        QVERIFY(built.isEmpty());

        // Two empty logs would compare equal and prove nothing, so at least one signal has to be
        // there.
        QVERIFY2(!logs[0].isEmpty(), qPrintable(label));
        QCOMPARE(logs[1], logs[0]);
        QCOMPARE(byBuilder.paths(), byPaths.paths());
        QCOMPARE(displays(byBuilder), displays(byPaths));
        QCOMPARE(byBuilder.SelectedEntry(), byPaths.SelectedEntry());
        QCOMPARE(byBuilder.unmarkedCount(), byBuilder.count());
    }
}

void TestPlayList::batchBuiltEntriesMatchOneByOne_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("paths");

    // Covers a folder that comes back after others, a file at the root, a bare file name and an
    // empty path, so a batch that carries a folder over from one path to the next would be caught.
    const QStringList mixed{"/m/a/1.mp3", "/m/a/2.mp3", "/m/b/3.mp3", "/4.mp3", "5.mp3", "", "/m/a/6.mp3"};
    for (int mode = ShowFileName; mode <= ShowFullPath; ++mode)
        QTest::addRow("mixed folders, mode %d", mode) << mode << mixed;
    QTest::newRow("one folder's files") << int(ShowFolderAndFile)
                                        << QStringList{"/m/x/1.mp3", "/m/x/2.mp3", "/m/x/3.mp3"};
    // An empty batch must report 0 entries, and inserting it must leave the list with no selected
    // entry.
    QTest::newRow("nothing") << int(ShowFolderAndFile) << QStringList();
}

// A batch handed over at once gives the entries the same paths and names would one by one.
void TestPlayList::batchBuiltEntriesMatchOneByOne()
{
    QFETCH(int, mode);
    QFETCH(QStringList, paths);
    PlayList oneByOne;
    PlayList batched;
    // The mode is set before builder() is called, since a builder works in the mode its list had
    // when it was made.
    oneByOne.setShowMode(mode);
    batched.setShowMode(mode);
    PlayListBuilder single = oneByOne.builder();
    for (const QString &path : paths)
        single.append(path);
    PlayListBuilder batch = batched.builder();
    // The batch form returns how many entries it took, which has to be the whole span.
    QCOMPARE(batch.append(std::span<const QString>(paths.constData(), size_t(paths.size()))), size_t(paths.size()));
    oneByOne.insertBuilt(0, std::move(single));
    batched.insertBuilt(0, std::move(batch));
    QCOMPARE(batched.paths(), paths);
    QCOMPARE(batched.paths(), oneByOne.paths());
    QCOMPARE(displays(batched), displays(oneByOne));
    QCOMPARE(batched.SelectedEntry(), paths.isEmpty() ? -1 : 0);
}

void TestPlayList::removeAt_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("selectedPathAfter");

    // Removing the selected entry passes the selection to the one that slides into its row: /m/1
    // goes, /m/2 moves up, and the index stays 1.
    QTest::newRow("selected in the middle") << 4 << 1 << 1 << 1 << "/m/2";
    // Nothing slides into the last row, so the selection steps back from 3 to 2.
    QTest::newRow("selected last") << 4 << 3 << 3 << 2 << "/m/2";
    QTest::newRow("before the selected") << 4 << 2 << 0 << 1 << "/m/2";
    QTest::newRow("after the selected") << 4 << 1 << 3 << 1 << "/m/1";
    QTest::newRow("only entry") << 1 << 0 << 0 << -1 << "";
    // Index 2 in a list of two must change nothing. The mark that the test sets at the same index
    // must be ignored as well, or the unmarked count would be off.
    QTest::newRow("out of range") << 2 << 1 << 2 << 1 << "/m/1";
}

void TestPlayList::removeAt()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, removed);
    QFETCH(int, selectedAfter);
    QFETCH(QString, selectedPathAfter);

    PlayList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/m/%1").arg(i));
    list.appendPaths(paths);
    list.select(selected);
    // The entry about to go is marked, so the unmarked count can equal the list's count at the end
    // just when the mark leaves with its entry.
    list.setRandomDone(removed, true);
    QSignalSpy selection(&list, &PlayList::selectionChanged);

    list.removeAt(removed);
    QCOMPARE(list.SelectedEntry(), selectedAfter);
    if (selectedAfter >= 0)
        QCOMPARE(list.Path(selectedAfter), selectedPathAfter);
    // Listeners learn of a new selected entry even when its index did not change.
    QCOMPARE(selection.isEmpty(), removed != selected && removed > selected);
    QCOMPARE(list.unmarkedCount(), list.count());
}

void TestPlayList::clearEmptiesEverything()
{
    PlayList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.appendPaths({"/a", "/b"});
    list.setRandomDone(1, true);
    QSignalSpy selection(&list, &PlayList::selectionChanged);
    list.clear();
    QVERIFY(list.isEmpty());
    QCOMPARE(list.SelectedEntry(), -1);
    QVERIFY(!list.CanRnd());
    // One signal carries -1, and the removed entries cause no others. An append into the emptied
    // list then selects entry 0 again, as for a new list.
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.at(0).at(0).toInt(), -1);
    list.appendPaths({"/c"});
    QCOMPARE(list.SelectedEntry(), 0);
}

// A long list lets go of its paths in the order they lie in memory rather than in list
// order; paths that are still held elsewhere, and empty ones, must come through whole.
void TestPlayList::clearingALongListKeepsPathsHeldElsewhere()
{
    // Paths of one length lie together even under the sanitizers' allocator.
    QStringList paths;
    // 7919 shares no factor with 70000, so the product runs through each number below 70000 once,
    // in a scattered order: 0, 7919, 15838 and so on. Sorting then makes the list order differ
    // from the order in which the strings were made.
    for (int i = 0; i < 70000; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg((i * 7919) % 70000, 6, 10, QLatin1Char('0')));
    // The one empty path sorts to the front, so Path(0) below is that one.
    paths[5] = QString();
    PlayList list;
    list.appendPaths(paths);
    list.sort();
    const QList<QString> held{list.Path(0), list.Path(34999), list.Path(69999)};
    // Building a QString from a pointer and a length copies the characters, so these share no
    // memory with the held strings and remain a sound reference after the list is cleared.
    QList<QString> heldCopies;
    for (const QString &path : held)
        heldCopies.append(QString(path.constData(), path.size()));
    // Drops the test's own references before the clear, as they would otherwise keep shared
    // strings alive and hide one released too early.
    paths = QStringList();

    list.clear();
    QVERIFY(list.isEmpty());
    // Read here rather than in Qt, so that the sanitizers see every character.
    for (qsizetype k = 0; k < held.size(); ++k)
        QVERIFY(std::equal(held[k].cbegin(), held[k].cend(), heldCopies[k].cbegin(), heldCopies[k].cend()));
}

// Random edits checked against a plain model: the unmarked count behind CanRnd, marks
// travelling with their entries through sorts, and exactly one selected entry.
void TestPlayList::marksAndSelectionUnderRandomEdits()
{
    PlayList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The model: the mark expected for each path. A path can serve as the key because the serial
    // number in it is never used twice.
    QHash<QString, bool> marked;
    // A fixed seed repeats the same edits on each run, so a failure can be reproduced.
    QRandomGenerator rng(7);
    int serial = 0;
    const auto newPath = [&] {
        ++serial;
        return QStringLiteral("/m/f%1/Track %2.mp3").arg(serial % 5).arg(serial);
    };

    for (int step = 0; step < 3000; ++step) {
        const int n = list.count();
        const int at = n > 0 ? int(rng.bounded(n)) : 0;
        // Inserting and marking have two of the nine cases each. An average step adds 4/9 of an
        // entry and removes 1/9, so the list grows to roughly a thousand entries over the run.
        switch (rng.bounded(9)) {
        case 0:
        case 1: {
            QStringList added;
            for (quint32 k = rng.bounded(1, 4); k > 0; --k) {
                added.append(newPath());
                marked.insert(added.last(), false);
            }
            // The upper bound of bounded is exclusive, so n + 1 lets the position be n, which
            // appends.
            list.insertPaths(int(rng.bounded(n + 1)), added);
            break;
        }
        case 2:
            if (n > 0) {
                // The model is updated first, because the path at this row is gone once the entry
                // is removed.
                marked.remove(list.Path(at));
                list.removeAt(at);
            }
            break;
        case 3:
        case 4:
            if (n > 0) {
                const bool done = rng.bounded(4) != 0;
                list.setRandomDone(at, done);
                marked[list.Path(at)] = done;
            }
            break;
        case 5:
            if (n > 0) {
                marked.remove(list.Path(at));
                list.replacePath(at, newPath());
                // A replaced entry counts as a new one and loses its mark, whatever the old one
                // had.
                marked.insert(list.Path(at), false);
            }
            break;
        case 6:
            // Clears the marks in just one of ten such steps, so that they have time to build up
            // in between.
            if (rng.bounded(10) == 0) {
                list.clearRandomMarks();
                for (auto it = marked.begin(); it != marked.end(); ++it)
                    it.value() = false;
            }
            break;
        case 7:
            list.sort();
            break;
        case 8:
            if (n > 0)
                list.select(at);
            list.setShowMode(int(rng.bounded(1, 4)));
            list.SubDir();
            break;
        }

        // Counted anew from the entries after each step, so a drift in the list's own counter
        // shows at the step that caused it.
        int unmarked = 0;
        for (int i = 0; i < list.count(); ++i) {
            QCOMPARE(list.RandomDone(i), marked.value(list.Path(i)));
            unmarked += list.RandomDone(i) ? 0 : 1;
        }
        // A path missing from the model would read as unmarked above, so the sizes are compared as
        // well.
        QCOMPARE(list.count(), int(marked.size()));
        QCOMPARE(list.unmarkedCount(), unmarked);
        QCOMPARE(list.CanRnd(), unmarked > 0);
        if (list.isEmpty())
            QCOMPARE(list.SelectedEntry(), -1);
        else
            QVERIFY(list.SelectedEntry() >= 0 && list.SelectedEntry() < list.count());
    }
}

void TestPlayList::sortOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");

    // "02b" counts as the number 2 followed by a letter, which puts it after "Track 2" and before
    // "Track 10".
    QTest::newRow("numbers by value") << "en_US" << QStringList{"Track 10", "Track 2", "track 1", "Track 02b"}
                                      << QStringList{"track 1", "Track 2", "Track 02b", "Track 10"};
    QTest::newRow("case ignored, ties kept in order") << "en_US" << QStringList{"b", "B", "A", "a", "B"}
                                                      << QStringList{"A", "a", "b", "B", "B"};
    // An accent decides just when the letters are equal: "Éclair" follows "eclair", yet both
    // precede "Ecstasy" because l comes before s.
    QTest::newRow("accents follow their letter") << "en_US" << QStringList{"Ecstasy", "Zebra", "Éclair", "eclair"}
                                                 << QStringList{"eclair", "Éclair", "Ecstasy", "Zebra"};
    QTest::newRow("C locale sorts as English") << "C" << QStringList{"b10", "B9", "a", "Ä"}
                                               << QStringList{"a", "Ä", "B9", "b10"};
    // The control character goes in first and must come out second, so keeping equal names in
    // their old order would not be enough to pass.
    QTest::newRow("an empty name before one of ignorable characters alone")
        << "en_US" << QStringList{QStringLiteral("\u0001"), "", "a"} << QStringList{"", QStringLiteral("\u0001"), "a"};
    QTest::newRow("Swedish puts Ä after Z") << "sv_SE" << QStringList{"Äpple", "Zebra", "Apa"}
                                            << QStringList{"Apa", "Zebra", "Äpple"};
}

void TestPlayList::sortOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    // Set before the list is made, so that the list sorts by this row's locale.
    QLocale::setDefault(QLocale(locale));

    PlayList list;
    list.setShowMode(ShowFileName);
    QStringList paths;
    // The folder number records the order of adding. File name mode keeps it out of the sort, and
    // with fewer than ten entries the paths compare as text in that same order.
    for (int i = 0; i < input.size(); ++i)
        paths.append(QStringLiteral("/folder%1/").arg(i) + input[i]);
    list.appendPaths(paths);
    list.sort();
    QCOMPARE(displays(list), expected);
    // Stability: equal names keep the order in which they were added.
    for (int i = 1; i < list.count(); ++i) {
        // Equal names end up next to each other, so comparing neighbours is enough.
        if (list.Display(i - 1).compare(list.Display(i), Qt::CaseInsensitive) == 0)
            QVERIFY(list.Path(i - 1) < list.Path(i));
    }
}

void TestPlayList::sortMovesSelectionAndPersistentIndexes()
{
    PlayList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.setShowMode(ShowFileName);
    list.appendPaths({"/x/c.mp3", "/x/a.mp3", "/x/b.mp3"});
    list.select(0);
    list.setRandomDone(0, true);
    // Held on b.mp3, which moves from row 2 to row 1. The index has to follow the entry, not stay
    // with the row.
    const QPersistentModelIndex held(list.index(2));
    QSignalSpy layout(&list, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy selection(&list, &PlayList::selectionChanged);

    list.sort();
    QCOMPARE(displays(list), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(list.SelectedEntry(), 2);
    QVERIFY(list.RandomDone(2));
    QCOMPARE(held.row(), 1);
    QCOMPARE(held.data().toString(), QStringLiteral("b.mp3"));
    // A sort is one layout change. Removing and reinserting rows would invalidate the held index
    // and lose a view's state.
    QCOMPARE(layout.size(), 1);
    QVERIFY(removed.isEmpty());
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.at(0).at(0).toInt(), 2);
}

void TestPlayList::subDirRederivesAndResorts()
{
    PlayList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.setShowMode(ShowFullPath);
    list.appendPaths({"/a/zeta.mp3", "/b/alpha.mp3", "/c/Mid 10.mp3", "/c/mid 9.mp3"});
    list.SubDir();
    QCOMPARE(list.paths(), QStringList({"/a/zeta.mp3", "/b/alpha.mp3", "/c/mid 9.mp3", "/c/Mid 10.mp3"}));
    list.select(0);

    // Setting the mode alone leaves existing names as they are; SubDir derives them again and
    // sorts by the result, which moves zeta.mp3 from first to last.
    list.setShowMode(ShowFileName);
    list.SubDir();
    QCOMPARE(displays(list), QStringList({"alpha.mp3", "mid 9.mp3", "Mid 10.mp3", "zeta.mp3"}));
    QCOMPARE(list.Path(list.SelectedEntry()), QStringLiteral("/a/zeta.mp3"));
    QCOMPARE(list.SelectedEntry(), 3);

    list.setShowMode(ShowFolderAndFile);
    list.SubDir();
    QCOMPARE(displays(list), QStringList({"a/zeta.mp3", "b/alpha.mp3", "c/mid 9.mp3", "c/Mid 10.mp3"}));

    // An unknown mode is refused and the previous one stays in force.
    list.setShowMode(9);
    QCOMPARE(list.ShowMode(), int(ShowFolderAndFile));
}

void TestPlayList::subDirOnEmptyList()
{
    PlayList list;
    QSignalSpy layout(&list, &QAbstractItemModel::layoutChanged);
    QSignalSpy selection(&list, &PlayList::selectionChanged);
    // With no entries the new mode must still be stored, but there is nothing to reorder and so no
    // signal to send.
    list.setShowMode(ShowFullPath);
    list.SubDir();
    QCOMPARE(list.ShowMode(), int(ShowFullPath));
    QVERIFY(layout.isEmpty());
    QVERIFY(selection.isEmpty());
    QCOMPARE(list.SelectedEntry(), -1);
}

// The last column tells whether DisplayOrder should report its weights as usable for the locale.
// The order itself is checked in both cases.
void TestPlayList::weightedOrderMatchesCollator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("nonAscii");
    QTest::addColumn<bool>("weighted");

    QTest::newRow("English, ASCII names") << "en_US" << false << true;
    QTest::newRow("English, some accented names") << "en_US" << true << true;
    QTest::newRow("German, some accented names") << "de_DE" << true << true;
    QTest::newRow("Spanish, n with a combining tilde") << "es_ES" << true << true;
    QTest::newRow("C locale") << "C" << false << true;
    // A letter made of two characters has its own place in the alphabet, so weights are expected
    // to be unusable here, and sorted() must still match the collator.
    QTest::newRow("Czech, whose ch is one letter") << "cs_CZ" << false << false;
}

// Large lists are sorted by weights derived from the collator; random names built from
// the characters that trip collations (case, punctuation, leading zeros, long numbers)
// must come out exactly as a stable sort with the collator puts them.
void TestPlayList::weightedOrderMatchesCollator()
{
    QFETCH(QString, locale);
    QFETCH(bool, nonAscii);
    QFETCH(bool, weighted);

    const DisplayOrder order{QLocale(locale)};
    QCOMPARE(order.weightsUsable(), weighted);

    const QString alphabet = QStringLiteral("aAbBcChHnNzZ  0012789_-.,()'!&~+[]/");
    // Precomposed letters, combining marks (n + U+0303 is one letter in Spanish), an
    // ignorable zero-width space and a control character. (Digits of other scripts are
    // left out: numbers mixing scripts make the collator itself intransitive, and then
    // no two sorts need agree.)
    const QString accented = QStringLiteral("éÄßøœ\u0301\u0303\u0303\u200B\u0007");
    QRandomGenerator rng(99);
    QStringList entries;
    for (int i = 0; i < 4000; ++i) {
        // The long common start forces comparisons to be decided late in the name.
        QString name = QStringLiteral("Common prefix ");
        const int length = int(rng.bounded(1, 9));
        for (int k = 0; k < length; ++k)
            name += alphabet[int(rng.bounded(int(alphabet.size())))];
        // Adding 1 to the size lets the character land at the end too. A combining mark joins
        // whatever letter happens to stand before it.
        if (nonAscii && rng.bounded(6) == 0)
            name.insert(int(rng.bounded(int(name.size()) + 1)), accented[int(rng.bounded(int(accented.size())))]);
        // A name of nothing but an ignorable character, to be ordered among the empty names made
        // next.
        if (nonAscii && rng.bounded(200) == 0)
            name = QString(QChar(u'\u200B'));
        if (rng.bounded(300) == 0)
            name.clear();
        // Adds 190 to 229 digits. This comes after the clearing, so a name can also consist of
        // such a number alone.
        if (rng.bounded(50) == 0)
            name += QString(int(rng.bounded(190, 230)), QLatin1Char('7'));
        entries.push_back(name);
    }

    // Positions are sorted instead of strings, so the order of equal names can be checked as well.
    std::vector<int> expected(entries.size());
    std::iota(expected.begin(), expected.end(), 0);
    // The C locale is replaced by English, the same choice DisplayOrder must make for the two
    // orders to agree.
    QCollator collator(QLocale(locale).language() == QLocale::C ? QLocale(QLocale::English) : QLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return collator.compare(entries[a], entries[b]) < 0;
    });

    const std::vector<int> actual = order.sorted(entries, 0);
    QCOMPARE(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // Compares positions and not text, so two equal names in swapped order also fail.
        if (actual[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("at %1: \"%2\" where \"%3\" belongs")
                                 .arg(i)
                                 .arg(entries[actual[i]], entries[expected[i]])));
    }
}

void TestPlayList::longListSortsAsCollator_data()
{
    QTest::addColumn<bool>("accented");
    QTest::addColumn<int>("mode");

    QTest::newRow("ASCII names by file name") << false << int(ShowFileName);
    QTest::newRow("some accented names by folder and file") << true << int(ShowFolderAndFile);
}

// A list this long is sorted on several threads, in runs cut by the names' first bytes,
// and its entries are put in their places range by range: the order must still be the
// collator's, ties in list order, with the selected entry and a held index following.
void TestPlayList::longListSortsAsCollator()
{
    QFETCH(bool, accented);
    QFETCH(int, mode);

    // Short names over a small alphabet: many equal ones, and many that differ late.
    const QString alphabet = QStringLiteral("aAbBzZ 00019_-.");
    const QString accents = QStringLiteral("\u00E9\u00FC\u00C4");
    QRandomGenerator rng(20240612);
    // Large enough for the threaded sort, while the short names still give many ties.
    const int n = 60000;
    QStringList paths;
    PlayList list;
    list.setShowMode(mode);
    PlayListBuilder built = list.builder();
    built.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Starts with a, b or c, and up to 11 characters of the alphabet follow.
        QString name = QString(QChar(u'a' + char16_t(rng.bounded(3))));
        for (int k = int(rng.bounded(12)); k > 0; --k)
            name += alphabet[int(rng.bounded(int(alphabet.size())))];
        // Inserted at position 1 or later, so an accent never becomes the first character.
        if (accented && rng.bounded(8) == 0)
            name.insert(int(rng.bounded(1, int(name.size()) + 1)), accents[int(rng.bounded(int(accents.size())))]);
        // In folder and file mode the name begins at the g folder, so entries from different f
        // folders can show the same name. Their full paths then reveal whether ties kept their
        // order.
        paths.append(QStringLiteral("/m/f%1/g%2/%3.mp3").arg(rng.bounded(40)).arg(rng.bounded(3)).arg(name));
        built.append(paths.last());
    }
    list.appendBuilt(std::move(built));
    // The selected entry and the held index sit on different rows, 20000 and 30000, so each has to
    // be carried along separately.
    list.select(n / 3);
    const QString selectedPath = list.Path(n / 3);
    const QPersistentModelIndex held(list.index(n / 2));
    const QString heldPath = list.Path(n / 2);

    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // One key per entry is computed up front, so the many comparisons of the sort need not collate
    // the names again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(n));
    for (const QString &path : paths)
        keys.push_back(collator.sortKey(GetDisplay(path, mode)));
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });

    // The mode has not changed since the entries were built, so this amounts to a sort of the
    // whole list.
    list.SubDir();
    QCOMPARE(list.count(), n);
    for (int i = 0; i < n; ++i) {
        // Compares full paths, as display names alone would not show two equal names in the wrong
        // order.
        if (list.Path(i) != paths[expected[size_t(i)]])
            QFAIL(qPrintable(QStringLiteral("at %1: \"%2\" where \"%3\" belongs")
                                 .arg(i)
                                 .arg(list.Path(i), paths[expected[size_t(i)]])));
    }
    QCOMPARE(list.Path(list.SelectedEntry()), selectedPath);
    QVERIFY(held.isValid());
    QCOMPARE(list.Path(held.row()), heldPath);
}

QTEST_MAIN(TestPlayList)
#include "tst_playlist.moc"
