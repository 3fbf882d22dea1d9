// What the play list tells its listeners of each change: the kind and the rows.
#include "logic/playlist/playlist.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace kiro;

namespace {

using Kinds = ListChange::Kinds;
using Edit = std::function<void(PlayList &)>;

// Unsorted under every mode, so that a sort moves entries.
const QStringList kStart{"/m/d/zeta.mp3", "/m/a/beta.mp3", "/m/c/alpha.mp3"};

// Everything the list said, in order: its model's signals by name, its changes by kind.
struct Heard {
    // The lambdas capture this and have no context object, so they stay connected while the list
    // lives: a Heard must stay where it was built, and the list must not signal after it is gone.
    explicit Heard(PlayList &list)
    {
        // Builds a slot that ignores the signal's arguments. It keeps only the pointer to the
        // text, so it is to be given literals.
        const auto note = [this](const char *what) { return [this, what] { said << QString::fromLatin1(what); }; };
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, note("rows"));
        QObject::connect(&list, &QAbstractItemModel::rowsRemoved, note("rows"));
        QObject::connect(&list, &QAbstractItemModel::modelReset, note("reset"));
        QObject::connect(&list, &QAbstractItemModel::layoutChanged, note("layout"));
        QObject::connect(&list, &QAbstractItemModel::dataChanged, note("data"));
        QObject::connect(&list, &PlayList::selectionChanged, note("selection"));
        // Recorded twice: the word in `said` fixes the change's place among the signals, the copy
        // in `changes` keeps its kinds and rows.
        QObject::connect(&list, &PlayList::changed, [this](const ListChange &change) {
            said << QStringLiteral("change");
            changes.append(change);
        });
    }
    QStringList said;
    QList<ListChange> changes;
};

} // namespace

// QTest carries the column's values by their meta type. The macro has to stand outside any
// namespace, and after the alias it names.
Q_DECLARE_METATYPE(Edit)

class TestListChange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so the machine's own locale
    // does not decide the outcome.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each edit, on the three entries of kStart with the second selected and the first
    // marked (sorted first where `sorted`): the one change it is told as (or none), its
    // rows, and where it falls among the model's signals.
    void eachEditIsToldOnce_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("said");

        // The kinds become plain ints so that they fit the int column and can be joined with | in
        // a row.
        const int paths = int(ListChange::Paths);
        const int order = int(ListChange::Order);
        const int names = int(ListChange::Names);
        const int marks = int(ListChange::Marks);
        const int reset = int(ListChange::Reset);
        const QStringList noChange;
        // Three entries are there already, so the two new ones are rows 3 and 4; the selected row
        // 1 does not move and no selection is told.
        QTest::newRow("entries added at the end")
            << false << Edit([](PlayList &l) { l.appendPaths({"/n/1.mp3", "/n/2.mp3"}); }) << paths << 3 << 4
            << QStringList{"rows", "change"};
        // Inserting at 0 pushes the selected entry from row 1 to row 2, so the selection is told
        // too, after the change.
        QTest::newRow("entries added above the selected one")
            << false << Edit([](PlayList &l) { l.insertPaths(0, {"/n/1.mp3"}); }) << paths << 0 << 0
            << QStringList{"rows", "change", "selection"};
        QTest::newRow("built entries added")
            << false << Edit([](PlayList &l) {
                   // The builder comes from the list itself and is moved back into it, so it is
                   // not to be used after appendBuilt.
                   PlayListBuilder built = l.builder();
                   built.append("/n/1.mp3");
                   l.appendBuilt(std::move(built));
               })
            << paths << 3 << 3 << QStringList{"rows", "change"};
        // With kinds 0 the test expects no change at all and does not look at first and last; 0
        // and -1 only fill the columns.
        QTest::newRow("nothing added") << false << Edit([](PlayList &l) { l.appendPaths({}); }) << 0 << 0 << -1 << noChange;
        // The row is the one the entry had before it went.
        QTest::newRow("selected entry removed")
            << false << Edit([](PlayList &l) { l.removeAt(1); }) << paths << 1 << 1
            << QStringList{"rows", "change", "selection"};
        QTest::newRow("path replaced")
            << false << Edit([](PlayList &l) { l.replacePath(2, "/n/other.mp3"); }) << paths << 2 << 2
            << QStringList{"data", "change"};
        // The list is empty afterwards, so the reset covers no rows: last is -1, below first.
        QTest::newRow("cleared") << false << Edit([](PlayList &l) { l.clear(); }) << reset << 0 << -1
                                 << QStringList{"reset", "change", "selection"};
        QTest::newRow("taken out") << false << Edit([](PlayList &l) { (void)l.takeContents(); }) << reset << 0 << -1
                                   << QStringList{"reset", "change", "selection"};
        QTest::newRow("a mark set") << false << Edit([](PlayList &l) { l.setRandomDone(2, true); }) << marks << 2 << 2
                                    << QStringList{"data", "change"};
        // Row 0 was marked before the edit, so marking it again alters nothing and is not told.
        QTest::newRow("a mark set again")
            << false << Edit([](PlayList &l) { l.setRandomDone(0, true); }) << 0 << 0 << -1 << noChange;
        // Only row 0 carried a mark, yet the change spans the whole list.
        QTest::newRow("marks cleared") << false << Edit([](PlayList &l) { l.clearRandomMarks(); }) << marks << 0 << 2
                                       << QStringList{"data", "change"};
        QTest::newRow("tags arrived") << false << Edit([](PlayList &l) { l.tagsChanged(); }) << names << 0 << 2
                                      << QStringList{"data", "change"};
        // By path the selected beta.mp3 comes first, so it moves from row 1 to row 0 and the
        // selection is told.
        QTest::newRow("sorted") << false << Edit([](PlayList &l) { (void)l.sort(); }) << order << 0 << 2
                                << QStringList{"layout", "change", "selection"};
        // By file name the order is alpha, beta, zeta: the other two swap while the selected
        // beta.mp3 keeps row 1, so no selection is told. Names and order arrive as one change with
        // both kinds set.
        QTest::newRow("mode switched, sorting moves entries")
            << false << Edit([](PlayList &l) {
                   l.setShowMode(ShowFileName);
                   l.SubDir();
               })
            << (names | order) << 0 << 2 << QStringList{"layout", "change"};
        // The list was sorted beforehand and keeps its order, so the kind is Names alone, though
        // the model still signals a new layout.
        QTest::newRow("mode switched, already in order")
            << true << Edit([](PlayList &l) {
                   l.setShowMode(ShowFullPath);
                   l.SubDir();
               })
            << names << 0 << 2 << QStringList{"layout", "change"};
        // setShowMode by itself is silent; in the two rows above it is the SubDir call after it
        // that brings the change.
        QTest::newRow("mode set without re-deriving")
            << false << Edit([](PlayList &l) { l.setShowMode(ShowFileName); }) << 0 << 0 << -1 << noChange;
    }
    void eachEditIsToldOnce()
    {
        QFETCH(bool, sorted);
        QFETCH(Edit, edit);
        QFETCH(int, kinds);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, said);

        PlayList list;
        list.appendPaths(kStart);
        list.select(1);
        list.setRandomDone(0, true);
        if (sorted)
            (void)list.sort();
        // Attached only now, so that filling, selecting, marking and sorting the list are not
        // recorded with the edit.
        Heard heard(list);
        edit(list);

        QCOMPARE(heard.said, said);
        // However many signals the model sends, an edit gives at most one change: the mode switch
        // above has two kinds but still counts as 1.
        QCOMPARE(heard.changes.size(), kinds ? 1 : 0);
        if (kinds) {
            QCOMPARE(int(heard.changes[0].kinds), kinds);
            QCOMPARE(heard.changes[0].first, first);
            QCOMPARE(heard.changes[0].last, last);
        }
    }

    // A switch on the empty list re-derives nothing, yet is a change of names; a list
    // given back is a new list, of every row.
    void emptyListSwitchAndRestore()
    {
        PlayList list;
        list.appendPaths(kStart);
        // Emptied before the listener is attached, so the reset this causes is not among what it
        // hears.
        PlayList::Contents taken = list.takeContents();
        Heard heard(list);
        list.setShowMode(ShowFileName);
        list.SubDir();
        QCOMPARE(heard.said, QStringList{"change"});
        QCOMPARE(int(heard.changes[0].kinds), int(ListChange::Names));
        // A last row below the first is how a change says that it covers no rows.
        QVERIFY(heard.changes[0].last < heard.changes[0].first);

        QVERIFY(list.restoreContents(std::move(taken)));
        // `said` keeps growing over both halves: the first "change" is the mode switch, the other
        // three entries come from the restore.
        QCOMPARE(heard.said, (QStringList{"change", "reset", "change", "selection"}));
        QCOMPARE(int(heard.changes[1].kinds), int(ListChange::Reset));
        QCOMPARE(heard.changes[1].first, 0);
        // Unlike the reset of a cleared list, this one spans the three rows that came back, 0 to
        // 2.
        QCOMPARE(heard.changes[1].last, 2);
    }
};

QTEST_GUILESS_MAIN(TestListChange)
#include "tst_listchange.moc"
