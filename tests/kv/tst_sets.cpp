// Sets: numbered items with a count entry, kept as ordinary entries of the table.

#include "kv/configfile.h"
#include "kv/error.h"
#include "kvtesthelpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>

using kv::ConfigFile;
using kvtest::errorOf;
using kvtest::kNotFound;

namespace {

// Splits the whole table text at CR LF, in stored order, so comparisons check position as well as
// content. An empty text needs its own answer, because splitting it would give a list holding one
// empty string.
QStringList entries(const ConfigFile &table)
{
    const QString all = table.GetAll();
    return all.isEmpty() ? QStringList() : all.split(QStringLiteral("\r\n"));
}

void fill(ConfigFile &table, const QStringList &lines)
{
    table.WriteAll(lines.join(QStringLiteral("\r\n")));
}

const QStringList kColours = {"Colours=3", "Colour1=Red", "Colour2=Green", "Colour3=Blue"};

} // namespace

using Operation = std::function<QString(ConfigFile &)>;
// Lets a std::function travel through a QTest data column. The returned text is the operation's
// answer; operations without one return a null string, which compares equal to "".
Q_DECLARE_METATYPE(Operation)

class TestSets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample();
    void splitAndJoin_data();
    void splitAndJoin();
    void splitCutBetweenCrAndLfLosesCrInFile();
    void splitIgnoresErrors();
    void countErrors_data();
    void countErrors();
    void countConversion_data();
    void countConversion();
    void edgesOfTheSet_data();
    void edgesOfTheSet();
    void checkDup_data();
    void checkDup();
    void set2List();
};

void TestSets::workedExample()
{
    ConfigFile table;
    table.WriteValue(QStringLiteral("Colours"), QStringLiteral("3"));
    table.WriteValue(QStringLiteral("Colour1"), QStringLiteral("Red"));
    table.WriteValue(QStringLiteral("Colour2"), QStringLiteral("Green"));
    table.WriteValue(QStringLiteral("Colour3"), QStringLiteral("Blue"));
    QCOMPARE(entries(table), kColours);

    // Raising the count comes first, since SetItemAdd writes at the number the count gives: 3
    // becomes 4, and Cyan then lands in Colour4.
    table.SetCountAdd(QStringLiteral("Colours"));
    QCOMPARE(entries(table), (QStringList{"Colours=4", "Colour1=Red", "Colour2=Green", "Colour3=Blue"}));
    table.SetItemAdd(QStringLiteral("Colours"), QStringLiteral("Colour"), QStringLiteral("Cyan"));
    QCOMPARE(entries(table),
             (QStringList{"Colours=4", "Colour1=Red", "Colour2=Green", "Colour3=Blue", "Colour4=Cyan"}));
    table.SetItemUp(QStringLiteral("Colour"), 4);
    const QStringList afterUp{"Colours=4", "Colour1=Red", "Colour2=Green", "Colour3=Cyan", "Colour4=Blue"};
    QCOMPARE(entries(table), afterUp);
    QCOMPARE(table.SetCheckDup(QStringLiteral("Colours"), QStringLiteral("Colour"), QStringLiteral("GREEN"), true), 2);
    QCOMPARE(entries(table), afterUp);
    // The count drops to 3 while Colour4 is still there. SetItemDel relies on this order: it moves
    // Colour2 to Colour4 down by one and leaves no entry past the new count.
    table.SetCountSub(QStringLiteral("Colours"));
    QCOMPARE(entries(table),
             (QStringList{"Colours=3", "Colour1=Red", "Colour2=Green", "Colour3=Cyan", "Colour4=Blue"}));
    table.SetItemDel(QStringLiteral("Colours"), QStringLiteral("Colour"), 1);
    const QStringList afterDel{"Colours=3", "Colour1=Green", "Colour2=Cyan", "Colour3=Blue"};
    QCOMPARE(entries(table), afterDel);
    QCOMPARE(table.SetJoin(QStringLiteral("Colours"), QStringLiteral("Colour")), QStringLiteral("GreenCyanBlue"));
    QCOMPARE(entries(table), afterDel);
}

void TestSets::splitAndJoin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("stored");

    // The text is cut into pieces of 5 characters first and each piece is escaped afterwards, so a
    // stored piece can be longer than 5. The ampersand becomes &å; and a CR LF pair becomes &ç;.
    // The third piece, od CR LF b, is therefore stored as od&ç;b.
    QTest::newRow("escapes") << "Hello & good\r\nbye" << 5
                             << QStringList{"Notes=4", "Note1=Hello", QStringLiteral("Note2= &\u00E5; go"),
                                            QStringLiteral("Note3=od&\u00E7;b"), "Note4=ye"};
    // An ampersand in the text is itself escaped, so text that looks like the escape for a line
    // break is not turned into one by the join.
    QTest::newRow("escape text itself") << QStringLiteral("&\u00E7;") << 10
                                        << QStringList{"Notes=1", QStringLiteral("Note1=&\u00E5;\u00E7;")};
    QTest::newRow("exact multiple") << "abcdef" << 3 << QStringList{"Notes=2", "Note1=abc", "Note2=def"};
    // Only the CR LF pair is escaped. A single CR or LF is stored as it is, and entries() does not
    // split at it.
    QTest::newRow("lone CR and LF") << "a\rb\n" << 10 << QStringList{"Notes=1", "Note1=a\rb\n"};
    // Neither piece holds the whole pair, so nothing is escaped. Joining in memory still puts the
    // CR and the LF back together.
    QTest::newRow("cut between CR and LF") << "ab\r\ncd" << 3 << QStringList{"Notes=2", "Note1=ab\r", "Note2=\ncd"};
    QTest::newRow("empty text") << "" << 5 << QStringList{"Notes=0"};
    // A length below 1 yields no pieces, so the text is not stored and the join gives an empty
    // string.
    QTest::newRow("length 0") << "abc" << 0 << QStringList{"Notes=0"};
    QTest::newRow("negative length") << "abc" << -3 << QStringList{"Notes=0"};
}

void TestSets::splitAndJoin()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QStringList, stored);
    ConfigFile table;
    // An old, longer set is removed first.
    fill(table, {"Notes=5", "Note1=1", "Note2=2", "Note3=3", "Note4=4", "Note5=5"});
    // The lengths in the rows fit into the 16 bits of the cast. Old items numbered above the new
    // count must be gone afterwards.
    table.SetSplit(QStringLiteral("Notes"), QStringLiteral("Note"), text, qint16(length));
    QCOMPARE(entries(table), stored);
    QCOMPARE(table.SetJoin(QStringLiteral("Notes"), QStringLiteral("Note")), length > 0 ? text : QString());
}

// The same cut as in the in-memory row, but with a save and a load in between. The CR at the end
// of Note1 does not survive the trip, so 5 characters come back instead of 6.
void TestSets::splitCutBetweenCrAndLfLosesCrInFile()
{
    QTemporaryDir dir;
    ConfigFile table;
    table.SetSplit(QStringLiteral("Notes"), QStringLiteral("Note"), QStringLiteral("ab\r\ncd"), 3);
    table.ConfigSave(dir.filePath("notes.kv"));
    table.ConfigLoad(dir.filePath("notes.kv"));
    QCOMPARE(table.SetJoin(QStringLiteral("Notes"), QStringLiteral("Note")), QStringLiteral("ab\ncd"));
}

void TestSets::splitIgnoresErrors()
{
    ConfigFile table;
    // Without a count entry the removal of the old set fails; the set is made anyway.
    table.SetSplit(QStringLiteral("Notes"), QStringLiteral("Note"), QStringLiteral("abcd"), 2);
    QCOMPARE(entries(table), (QStringList{"Notes=2", "Note1=ab", "Note2=cd"}));

    // A full table with one hole: the count takes the hole, the items are dropped.
    QStringList many;
    for (int i = 0; i < ConfigFile::kSlotCount; ++i)
        many.append(QStringLiteral("k%1=v").arg(i));
    fill(table, many);
    // Frees exactly one slot. No error reaches the caller when the items find no room, and the
    // count of 2 then names items that are not there, so it does not prove that a split was stored
    // completely.
    table.DelKey(QStringLiteral("k0"));
    table.SetSplit(QStringLiteral("Notes"), QStringLiteral("Note"), QStringLiteral("abcd"), 2);
    QCOMPARE(table.GetValue(QStringLiteral("Notes")), QStringLiteral("2"));
    QCOMPARE(table.GetValue(QStringLiteral("Note1")), kNotFound);
}

void TestSets::countErrors_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("error");

    const QString S = QStringLiteral("S");
    const QString K = QStringLiteral("K");
    // The lambdas capture by value because they run after this function has returned and its S and
    // K are gone. The rows further down pick SetCountSub and SetCountAdd by index, 2 and 3, so a
    // change to the order here has to be carried over there.
    const QList<QPair<const char *, Operation>> readers = {
        {"SetItemDel", [=](ConfigFile &t) { t.SetItemDel(S, K, 1); return QString(); }},
        {"SetItemAdd", [=](ConfigFile &t) { t.SetItemAdd(S, K, QStringLiteral("v")); return QString(); }},
        {"SetCountSub", [=](ConfigFile &t) { t.SetCountSub(S); return QString(); }},
        {"SetCountAdd", [=](ConfigFile &t) { t.SetCountAdd(S); return QString(); }},
        {"SetCheckDup", [=](ConfigFile &t) { return QString::number(t.SetCheckDup(S, K, QStringLiteral("a"))); }},
        {"SetCopy", [=](ConfigFile &t) { t.SetCopy(S, K, QStringLiteral("N"), QStringLiteral("M")); return QString(); }},
        {"SetDel", [=](ConfigFile &t) { t.SetDel(S, K); return QString(); }},
        {"Set2List", [=](ConfigFile &t) { t.Set2List([](const QString &) {}, S, K); return QString(); }},
        {"SetJoin", [=](ConfigFile &t) { return t.SetJoin(S, K); }},
    };
    for (const auto &[name, operation] : readers) {
        // SetJoin differs from the others in two rows: a missing count gives an empty text without
        // an error, and a count beyond 32 bits fails with 14 instead of 6.
        const bool join = QByteArray(name) == "SetJoin";
        QTest::addRow("%s, missing count", name) << QString() << operation << (join ? 0 : 13);
        QTest::addRow("%s, text count", name) << "many" << operation << 13;
        QTest::addRow("%s, empty count", name) << "" << operation << 13;
        QTest::addRow("%s, count beyond 32 bits", name) << "3000000000" << operation << (join ? 14 : 6);
    }
    // 2147483647 + 1 no longer fits into 32 bits; the next row does the same at the other end with
    // -2147483648 - 1.
    QTest::newRow("SetCountAdd at the top") << "2147483647" << readers[3].second << 6;
    QTest::newRow("SetCountSub at the bottom") << "-2147483648" << readers[2].second << 6;
    QTest::newRow("SetItemUp below the bottom") << "1"
                                                << Operation([=](ConfigFile &t) {
                                                       t.SetItemUp(K, std::numeric_limits<qint32>::min());
                                                       return QString();
                                                   })
                                                << 6;
    QTest::newRow("SetItemDown above the top") << "1"
                                               << Operation([=](ConfigFile &t) {
                                                      t.SetItemDown(K, std::numeric_limits<qint32>::max());
                                                      return QString();
                                                  })
                                               << 6;
}

void TestSets::countErrors()
{
    QFETCH(QString, count);
    QFETCH(Operation, operation);
    QFETCH(int, error);
    ConfigFile table;
    QStringList content{"K1=a", "K2=b"};
    // A missing count is marked by a null text, an empty one by "".
    if (!count.isNull())
        content.prepend(QStringLiteral("S=") + count);
    fill(table, content);
    if (count == QLatin1String("3000000000") && error == 14)
        QSKIP("joining three thousand million items is not worth the memory");
    const QStringList before = entries(table);
    QString answer;
    QCOMPARE(errorOf([&] { answer = operation(table); }), error);
    // A failing operation must leave the table as it was, so it has to check the count before it
    // writes anything.
    if (error)
        QCOMPARE(entries(table), before);
    else
        QCOMPARE(answer, QString());
}

void TestSets::countConversion_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("afterAdd");

    QTest::newRow("whole") << "3" << "4";
    // The count is rounded to a whole number before 1 is added, and a half goes to the even
    // neighbour: 2.5 becomes 2 and then 3, while 3.5 becomes 4 and then 5. Adding first would give
    // 4 for both.
    QTest::newRow("half rounds to even, down") << "2.5" << "3";
    QTest::newRow("half rounds to even, up") << "3.5" << "5";
    QTest::newRow("negative half") << "-0.5" << "1";
    QTest::newRow("fraction") << "1.6" << "3";
    QTest::newRow("blanks and sign") << " +7 " << "8";
    QTest::newRow("exponent") << "1e2" << "101";
    QTest::newRow("leading zeros") << "007" << "8";
    QTest::newRow("lowered empty set") << "-1" << "0";
}

void TestSets::countConversion()
{
    QFETCH(QString, count);
    QFETCH(QString, afterAdd);
    ConfigFile table;
    table.WriteValue(QStringLiteral("S"), count);
    table.SetCountAdd(QStringLiteral("S"));
    QCOMPARE(table.GetValue(QStringLiteral("S")), afterAdd);
}

void TestSets::edgesOfTheSet_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("answer");

    const QString S = QStringLiteral("S");
    const QString K = QStringLiteral("K");
    const QStringList three{"S=3", "K1=a", "K2=b", "K3=c"};
    // Gives an operation that returns nothing a null answer. f is copied, since the row outlives
    // this function's locals.
    const auto none = [](const std::function<void(ConfigFile &)> &f) {
        return Operation([f](ConfigFile &t) { f(t); return QString(); });
    };

    // The swap does not check its range. Item 0 is missing, so its value reads as [NOT FOUND] and
    // is written to K1 as ordinary text, while a goes to a new entry K0 at the end.
    QTest::newRow("up at 1 reaches item 0") << three << none([=](ConfigFile &t) { t.SetItemUp(K, 1); })
                                            << QStringList{"S=3", "K1=[NOT FOUND]", "K2=b", "K3=c", "K0=a"} << "";
    QTest::newRow("down at the last reaches past the count")
        << three << none([=](ConfigFile &t) { t.SetItemDown(K, 3); })
        << QStringList{"S=3", "K1=a", "K2=b", "K3=[NOT FOUND]", "K4=c"} << "";
    // The item goes to the number in the count, here 3, whether or not that number is taken. To
    // append, SetCountAdd has to be called first.
    QTest::newRow("add without raising the count overwrites the last")
        << three << none([=](ConfigFile &t) { t.SetItemAdd(S, K, QStringLiteral("d")); })
        << QStringList{"S=3", "K1=a", "K2=b", "K3=d"} << "";
    QTest::newRow("add to count 0 writes item 0")
        << QStringList{"S=0"} << none([=](ConfigFile &t) { t.SetItemAdd(S, K, QStringLiteral("d")); })
        << QStringList{"S=0", "K0=d"} << "";
    QTest::newRow("edit outside the set creates the entry")
        << three << none([=](ConfigFile &t) { t.SetItemEdit(K, 9, QStringLiteral("z")); })
        << QStringList{"S=3", "K1=a", "K2=b", "K3=c", "K9=z"} << "";
    // With the count still at 3, the shift reads one item too far: K3 moves to K2, then the
    // missing K4 is read as [NOT FOUND] and written to K3.
    QTest::newRow("delete while the count still includes the item")
        << three << none([=](ConfigFile &t) { t.SetItemDel(S, K, 2); })
        << QStringList{"S=3", "K1=a", "K2=c", "K3=[NOT FOUND]"} << "";
    // With the count at 2 there is nothing after item 3 to move, so only K3 is removed.
    QTest::newRow("delete the last after lowering the count")
        << three << none([=](ConfigFile &t) { t.SetCountSub(S); t.SetItemDel(S, K, 3); })
        << QStringList{"S=2", "K1=a", "K2=b"} << "";
    QTest::newRow("delete with count 0 removes only that item")
        << QStringList{"S=0", "K1=a", "K2=b"} << none([=](ConfigFile &t) { t.SetItemDel(S, K, 1); })
        << QStringList{"S=0", "K2=b"} << "";
    // Zero is no lower limit; one SetCountAdd brings -1 back to 0.
    QTest::newRow("lowering count 0 gives -1") << QStringList{"S=0"} << none([=](ConfigFile &t) { t.SetCountSub(S); })
                                               << QStringList{"S=-1"} << "";
    // Only the items go. The join still counts to 3 and reads three missing items, each giving its
    // [NOT FOUND] text.
    QTest::newRow("SetDel keeps the count") << three << Operation([=](ConfigFile &t) {
        t.SetDel(S, K);
        return t.SetJoin(S, K);
    }) << QStringList{"S=3"} << "[NOT FOUND][NOT FOUND][NOT FOUND]";
    QTest::newRow("join of a count below 1") << QStringList{"S=-2", "K1=a"}
                                             << Operation([=](ConfigFile &t) { return t.SetJoin(S, K); })
                                             << QStringList{"S=-2", "K1=a"} << "";
    QTest::newRow("join of a missing item") << QStringList{"S=2", "K1=a"}
                                            << Operation([=](ConfigFile &t) { return t.SetJoin(S, K); })
                                            << QStringList{"S=2", "K1=a"} << "a[NOT FOUND]";
    QTest::newRow("copy of count 0") << QStringList{"S=0", "K1=a"}
                                     << none([=](ConfigFile &t) { t.SetCopy(S, K, QStringLiteral("T"), QStringLiteral("L")); })
                                     << QStringList{"S=0", "K1=a", "T=0"} << "";
    // Only L1 and L2 are overwritten. L3 stays in the table outside the new count of 2, so a
    // caller who wants it gone has to delete the old set first.
    QTest::newRow("copy over a longer set")
        << QStringList{"S=2", "K1=a", "K2=b", "T=3", "L1=x", "L2=y", "L3=z"}
        << none([=](ConfigFile &t) { t.SetCopy(S, K, QStringLiteral("T"), QStringLiteral("L")); })
        << QStringList{"S=2", "K1=a", "K2=b", "T=2", "L1=a", "L2=b", "L3=z"} << "";
    // The count's name and the item prefix are separate arguments, so two prefixes can run on the
    // same count.
    QTest::newRow("sets sharing a count") << QStringList{"S=2", "K1=a", "K2=b", "L1=x", "L2=y"}
                                          << Operation([=](ConfigFile &t) {
                                                 return t.SetJoin(S, K) + t.SetJoin(S, QStringLiteral("L"));
                                             })
                                          << QStringList{"S=2", "K1=a", "K2=b", "L1=x", "L2=y"} << "abxy";
}

void TestSets::edgesOfTheSet()
{
    QFETCH(QStringList, before);
    QFETCH(Operation, operation);
    QFETCH(QStringList, after);
    QFETCH(QString, answer);
    ConfigFile table;
    fill(table, before);
    QCOMPARE(operation(table), answer);
    QCOMPARE(entries(table), after);
}

void TestSets::checkDup_data()
{
    QTest::addColumn<QStringList>("content");
    QTest::addColumn<QString>("check");
    QTest::addColumn<bool>("useCaps");
    QTest::addColumn<int>("position");

    const QStringList colours{"S=3", "K1=Red", "K2=Green", "K3=Green"};
    // Only the item is upper-cased, not the check text. GREEN does not equal green, so a caller
    // using caps has to pass upper case.
    QTest::newRow("caps, lower check") << colours << "green" << true << 0;
    QTest::newRow("caps, upper check") << colours << "GREEN" << true << 2;
    QTest::newRow("exact match") << colours << "Green" << false << 2;
    QTest::newRow("exact, other case") << colours << "GREEN" << false << 0;
    QTest::newRow("absent") << colours << "Blue" << false << 0;
    QTest::newRow("caps beyond ASCII") << QStringList{"S=1", QStringLiteral("K1=\u00E5r")} << QStringLiteral("\u00C5R")
                                       << true << 1;
    QTest::newRow("count 0") << QStringList{"S=0", "K1=Red"} << "Red" << false << 0;
    QTest::newRow("negative count") << QStringList{"S=-5", "K1=Red"} << "Red" << false << 0;
    QTest::newRow("missing item compares as its text") << QStringList{"S=2", "K1=Red"} << kNotFound << false << 2;
    // The count keeps its fraction until one is added: 1.5 + 1 rounds to 2, 0.5 + 1 to 2.
    QTest::newRow("fraction kept, rounds down") << QStringList{"S=1.5", "K1=a", "K2=b"} << "b" << false << 0;
    // 0.5 + 1 is 1.5 and rounds to 2, so item 1 is compared. Rounding the count first would give 0
    // and no match. In the row before, 2.5 rounds to 2 as well, so K2 is not reached.
    QTest::newRow("fraction kept, rounds up") << QStringList{"S=0.5", "K1=a"} << "a" << false << 1;
}

void TestSets::checkDup()
{
    QFETCH(QStringList, content);
    QFETCH(QString, check);
    QFETCH(bool, useCaps);
    QFETCH(int, position);
    ConfigFile table;
    fill(table, content);
    QCOMPARE(table.SetCheckDup(QStringLiteral("S"), QStringLiteral("K"), check, useCaps), position);
    QCOMPARE(entries(table), content);
}

void TestSets::set2List()
{
    ConfigFile table;
    fill(table, {"S=3", "K1=a~b", "K2=c", "K3=~~"});
    QStringList list{"kept"};
    const auto addItem = [&list](const QString &text) { list.append(text); };

    table.Set2List(addItem, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("~"));
    QCOMPARE(list, (QStringList{"kept", "a=b", "c", "=="}));
    table.Set2List(addItem, QStringLiteral("S"), QStringLiteral("K"));
    // Skips "kept" and the three items of the first run. Without the fourth argument the text
    // comes through unchanged.
    QCOMPARE(list.mid(4), (QStringList{"a~b", "c", "~~"}));

    // An empty callback is an error only when there is an item to hand over, as the run with count
    // 0 shows.
    QCOMPARE(errorOf([&] { table.Set2List({}, QStringLiteral("S"), QStringLiteral("K")); }), 438);
    table.WriteValue(QStringLiteral("S"), QStringLiteral("0"));
    QCOMPARE(errorOf([&] { table.Set2List({}, QStringLiteral("S"), QStringLiteral("K")); }), 0);

    // Whatever the list throws stops the run; what it took before stays.
    table.WriteValue(QStringLiteral("S"), QStringLiteral("3"));
    QStringList partial;
    QCOMPARE(errorOf([&] {
                 table.Set2List(
                     [&partial](const QString &text) {
                         // Two items are taken and the third, ~~, throws. The error passes through
                         // Set2List with its number 91.
                         if (partial.size() == 2)
                             throw kv::Error(91, QStringLiteral("list gone"));
                         partial.append(text);
                     },
                     QStringLiteral("S"), QStringLiteral("K"));
             }),
             91);
    QCOMPARE(partial, (QStringList{"a~b", "c"}));
}

// The moc output has to be included after the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestSets)
#include "tst_sets.moc"
