// The table in memory: look-ups, holes, LastIndex, the full table, GetAll and WriteAll.

#include "kv/configfile.h"
#include "kv/error.h"
#include "kvtesthelpers.h"

#include <QTest>

#include <functional>

using kv::ConfigFile;
using kvtest::errorOf;
using kvtest::kNotFound;

namespace {

// Puts CR LF between the entries and none after the last: WriteAll would take a final one as the
// start of an empty piece and fail with error 5.
QString lines(const QStringList &entries)
{
    return entries.join(QStringLiteral("\r\n"));
}

// A table of n distinct names, filled through WriteAll.
QString numberedEntries(int n)
{
    QStringList entries;
    entries.reserve(n);
    // arg() replaces both %1 marks with the same number, so i = 2 gives k2=2. The names are
    // therefore distinct, and each value tells the slot its entry went to.
    for (int i = 0; i < n; ++i)
        entries.append(QStringLiteral("k%1=%1").arg(i));
    return lines(entries);
}

} // namespace

// Each test builds its own table, so the tests can run in any order. A function ending in _data
// supplies the rows for the test of the same name, which then runs once per row.
class TestConfigFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newTableIsEmpty();
    void getValueAnswers_data();
    void getValueAnswers();
    void namesAreExact();
    void newNameFillsLowestHoleAndRaisesLastIndex();
    void emptyNameWritesIntoHoles();
    void getNameFindsLowestValueHolesIncluded();
    void duplicateNamesAnswerLowestFirst();
    void delKeyOfLastEntryKeepsLastIndex();
    void fullTable();
    void writeAll_data();
    void writeAll();
    void getAllRoundTripsThroughWriteAll();
    void errorsCarryNumberAndText();
};

void TestConfigFile::newTableIsEmpty()
{
    ConfigFile table;
    QCOMPARE(table.LastIndex(), -1);
    QCOMPARE(table.GetValue(QStringLiteral("anything")), kNotFound);
    QCOMPARE(table.GetValue(QString()), kNotFound);
    // With LastIndex at -1 no slot is in range, so even the empty value finds no hole here.
    QCOMPARE(table.GetName(QString()), kNotFound);
    QCOMPARE(table.GetAll(), QString());
    QVERIFY(!table.platformText());
}

void TestConfigFile::getValueAnswers_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defValue");
    QTest::addColumn<QString>("expected");

    // An empty default means no default. The rows pair a stored text with an empty one to show
    // that a stored empty value still wins over any default.
    QTest::newRow("present") << "k=v" << "k" << "" << "v";
    QTest::newRow("present, default unused") << "k=v" << "k" << "none" << "v";
    QTest::newRow("missing, empty default") << "a=1" << "k" << "" << kNotFound;
    QTest::newRow("missing, default") << "a=1" << "k" << "none" << "none";
    QTest::newRow("empty value") << "k=" << "k" << "" << "";
    QTest::newRow("empty value, default unused") << "k=" << "k" << "none" << "";
    QTest::newRow("value holding =") << "k=a=b" << "k" << "" << "a=b";
    QTest::newRow("spaces belong to the name") << " k =v" << " k " << "" << "v";
    QTest::newRow("spaces not trimmed") << " k =v" << "k" << "" << kNotFound;
    // The piece =x fills slot 0 with an empty name and the value x, so the empty name is found
    // like any other.
    QTest::newRow("empty name finds the hole") << "=x\r\nk=v" << "" << "" << "x";
}

void TestConfigFile::getValueAnswers()
{
    QFETCH(QString, content);
    QFETCH(QString, key);
    QFETCH(QString, defValue);
    QFETCH(QString, expected);
    ConfigFile table;
    table.WriteAll(content);
    QCOMPARE(table.GetValue(key, defValue), expected);
}

void TestConfigFile::namesAreExact()
{
    ConfigFile table;
    table.WriteValue(QStringLiteral("Show"), QStringLiteral("1"));
    QCOMPARE(table.GetValue(QStringLiteral("show")), kNotFound);
    QCOMPARE(table.GetValue(QStringLiteral("Show ")), kNotFound);
    // The other spelling is a new name and takes a slot of its own, so both entries show up in
    // GetAll.
    table.WriteValue(QStringLiteral("show"), QStringLiteral("2"));
    QCOMPARE(table.GetAll(), lines({"Show=1", "show=2"}));
}

void TestConfigFile::newNameFillsLowestHoleAndRaisesLastIndex()
{
    ConfigFile table;
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1"));
    table.WriteValue(QStringLiteral("b"), QStringLiteral("2"));
    table.WriteValue(QStringLiteral("c"), QStringLiteral("3"));
    // Slot 1 becomes a hole, while c stays in slot 2 and LastIndex stays at 2.
    table.DelKey(QStringLiteral("b"));
    QCOMPARE(table.LastIndex(), 2);
    table.WriteValue(QStringLiteral("d"), QStringLiteral("4"));
    // d went into slot 1, yet LastIndex rose from 2 to 3. GetAll shows the slot order, with d
    // between a and c.
    QCOMPARE(table.LastIndex(), 3);
    QCOMPARE(table.GetAll(), lines({"a=1", "d=4", "c=3"}));
    // Slot 3 is the empty top slot: the next new name goes there and raises again.
    table.WriteValue(QStringLiteral("e"), QStringLiteral("5"));
    // e filled slot 3 and the top moved up to slot 4, which is now the empty one.
    QCOMPARE(table.LastIndex(), 4);
    QCOMPARE(table.GetAll(), lines({"a=1", "d=4", "c=3", "e=5"}));
    // Changing a value keeps the slot and LastIndex.
    table.WriteValue(QStringLiteral("a"), QStringLiteral("9"));
    QCOMPARE(table.LastIndex(), 4);
    QCOMPARE(table.GetAll(), lines({"a=9", "d=4", "c=3", "e=5"}));
}

void TestConfigFile::emptyNameWritesIntoHoles()
{
    ConfigFile table;
    // In a new table the empty name matches nothing, so LastIndex rises to 0 and slot 0 takes the
    // value x under an empty name. GetAll leaves that slot out, but look-ups see it.
    table.WriteValue(QString(), QStringLiteral("x"));
    QCOMPARE(table.LastIndex(), 0);
    QCOMPARE(table.GetAll(), QString());
    QCOMPARE(table.GetValue(QString()), QStringLiteral("x"));
    // The hole is found by the empty name, so its value is replaced in place.
    table.WriteValue(QString(), QStringLiteral("y"));
    QCOMPARE(table.LastIndex(), 0);
    QCOMPARE(table.GetValue(QString()), QStringLiteral("y"));
    QCOMPARE(table.GetName(QStringLiteral("y")), QString());
    // A new name takes the hole.
    table.WriteValue(QStringLiteral("n"), QStringLiteral("v"));
    // n overwrote slot 0, the lowest hole, and with it the value y. The raise left slot 1 as a
    // fresh hole with an empty value.
    QCOMPARE(table.LastIndex(), 1);
    QCOMPARE(table.GetAll(), QStringLiteral("n=v"));
    // Slot 1 answers here: the empty name is found and its value is empty, which is not the same
    // as the not-found text.
    QCOMPARE(table.GetValue(QString()), QString());
    QCOMPARE(table.GetName(QStringLiteral("y")), kNotFound);
}

void TestConfigFile::getNameFindsLowestValueHolesIncluded()
{
    ConfigFile table;
    table.WriteAll(lines({"a=1", "b=2", "c=1"}));
    QCOMPARE(table.GetName(QStringLiteral("1")), QStringLiteral("a"));
    // Each of the three slots holds a value, so there is nothing for the empty value to match yet.
    QCOMPARE(table.GetName(QString()), kNotFound);
    table.DelKey(QStringLiteral("a"));
    QCOMPARE(table.GetName(QStringLiteral("1")), QStringLiteral("c"));
    // Deleting a cleared its value as well as its name, so the empty value now finds slot 0 and
    // answers that slot's empty name.
    QCOMPARE(table.GetName(QString()), QString());
    QCOMPARE(table.GetName(QStringLiteral("3")), kNotFound);
}

void TestConfigFile::duplicateNamesAnswerLowestFirst()
{
    ConfigFile table;
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1"));
    // Appends in slot 1 without looking for the name, which is how two entries named a come about.
    table.WriteValueNoCheck(QStringLiteral("a"), QStringLiteral("2"));
    QCOMPARE(table.LastIndex(), 1);
    QCOMPARE(table.GetValue(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(table.GetAll(), lines({"a=1", "a=2"}));
    table.WriteValue(QStringLiteral("a"), QStringLiteral("3"));
    // WriteValue changes the lowest duplicate and leaves the second one as it was.
    QCOMPARE(table.GetAll(), lines({"a=3", "a=2"}));
    table.DelKey(QStringLiteral("a"));
    // With slot 0 cleared, the search goes on to slot 1, so deleting a name can bring an older
    // duplicate's value to light.
    QCOMPARE(table.GetValue(QStringLiteral("a")), QStringLiteral("2"));
    table.DelKey(QStringLiteral("a"));
    QCOMPARE(table.GetValue(QStringLiteral("a")), kNotFound);
    // No a is left, so this delete changes nothing and raises no error. Both slots are holes and
    // LastIndex is still 1.
    table.DelKey(QStringLiteral("a"));
    QCOMPARE(table.LastIndex(), 1);
    // WriteValueNoCheck never reuses a hole.
    table.WriteValueNoCheck(QStringLiteral("b"), QStringLiteral("4"));
    // b went to slot 2 although slots 0 and 1 were holes.
    QCOMPARE(table.LastIndex(), 2);
    QCOMPARE(table.GetAll(), QStringLiteral("b=4"));
}

void TestConfigFile::delKeyOfLastEntryKeepsLastIndex()
{
    ConfigFile table;
    table.WriteAll(lines({"a=1", "b=2"}));
    table.DelKey(QStringLiteral("b"));
    // The top slot is now a hole. LastIndex does not shrink back to the last named entry; DelAll
    // below takes it to -1.
    QCOMPARE(table.LastIndex(), 1);
    QCOMPARE(table.GetAll(), QStringLiteral("a=1"));
    table.DelAll();
    QCOMPARE(table.LastIndex(), -1);
    QCOMPARE(table.GetValue(QStringLiteral("a")), kNotFound);
}

void TestConfigFile::fullTable()
{
    ConfigFile table;
    table.WriteAll(numberedEntries(ConfigFile::kSlotCount));
    // The highest slot number is one less than the number of slots.
    QCOMPARE(table.LastIndex(), 65535);
    // Kept to show that the three failing writes below change nothing.
    const QString all = table.GetAll();

    QCOMPARE(errorOf([&] { table.WriteValue(QStringLiteral("new"), QStringLiteral("x")); }), 9);
    // The empty name normally matches a hole. A table with 65536 named entries has none, so this
    // write fails like that of a new name.
    QCOMPARE(errorOf([&] { table.WriteValue(QString(), QStringLiteral("x")); }), 9);
    QCOMPARE(errorOf([&] { table.WriteValueNoCheck(QStringLiteral("new"), QStringLiteral("x")); }), 9);
    QCOMPARE(table.GetAll(), all);
    QCOMPARE(table.LastIndex(), 65535);

    // An existing name still changes; a hole takes a new name without raising LastIndex.
    table.WriteValue(QStringLiteral("k65535"), QStringLiteral("last"));
    QCOMPARE(table.GetValue(QStringLiteral("k65535")), QStringLiteral("last"));
    table.DelKey(QStringLiteral("k7"));
    // Slot 7 was just freed, so the name finds a place although LastIndex cannot rise any further.
    table.WriteValue(QStringLiteral("new"), QStringLiteral("x"));
    QCOMPARE(table.LastIndex(), 65535);
    QCOMPARE(table.GetName(QStringLiteral("x")), QStringLiteral("new"));
    // WriteValueNoCheck can add just above LastIndex, and nothing lies above 65535.
    QCOMPARE(errorOf([&] { table.WriteValueNoCheck(QStringLiteral("more"), QStringLiteral("y")); }), 9);
}

void TestConfigFile::writeAll_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QString>("all");

    // The last two columns describe the table after the call. Each row with an error expects an
    // empty one: LastIndex -1 and no text.
    QTest::newRow("empty text") << "" << 0 << -1 << "";
    QTest::newRow("one entry") << "n=v" << 0 << 0 << "n=v";
    QTest::newRow("split at first =") << "x=1=2\r\na=" << 0 << 1 << "x=1=2\r\na=";
    // The hole takes slot 0 and counts for LastIndex, but GetAll leaves it out.
    QTest::newRow("empty name is a hole") << "=5\r\nb=2" << 0 << 1 << "b=2";
    // Only the pair CR LF separates pieces. This text is one entry, a, with the value running from
    // 1 to the end, the second = included.
    QTest::newRow("lone CR and LF stay in the piece") << "a=1\r2\nb=3" << 0 << 0 << "a=1\r2\nb=3";
    // Splitting gives a=1 and an empty piece; the empty one has no =, hence error 5. Loading a
    // file is more lenient and skips empty lines.
    QTest::newRow("final CR LF") << "a=1\r\n" << 5 << -1 << "";
    QTest::newRow("empty piece inside") << "a=1\r\n\r\nb=2" << 5 << -1 << "";
    QTest::newRow("only CR LF") << "\r\n" << 5 << -1 << "";
    QTest::newRow("piece without =") << "a=1\r\nbare" << 5 << -1 << "";
    QTest::newRow("65536 pieces") << numberedEntries(65536) << 0 << 65535 << numberedEntries(65536);
    // One piece more than there are slots. The 65536 entries already placed are dropped as well.
    QTest::newRow("65537 pieces") << numberedEntries(65537) << 9 << -1 << "";
}

void TestConfigFile::writeAll()
{
    QFETCH(QString, input);
    QFETCH(int, error);
    QFETCH(int, lastIndex);
    QFETCH(QString, all);
    ConfigFile table;
    // An entry from before the call, to show that WriteAll replaces the old content even when it
    // fails.
    table.WriteAll(QStringLiteral("old=1"));
    QCOMPARE(errorOf([&] { table.WriteAll(input); }), error);
    QCOMPARE(table.LastIndex(), lastIndex);
    QCOMPARE(table.GetAll(), all);
    QCOMPARE(table.GetValue(QStringLiteral("old")), kNotFound);
}

void TestConfigFile::getAllRoundTripsThroughWriteAll()
{
    ConfigFile table;
    table.WriteAll(lines({"a=1", "=hole", "b=x=y", "c="}));
    // Slot 0 joins slot 1 as a hole, while b and c stay in slots 2 and 3.
    table.DelKey(QStringLiteral("a"));
    const QString all = table.GetAll();
    QCOMPARE(all, lines({"b=x=y", "c="}));
    ConfigFile copy;
    copy.WriteAll(all);
    // GetAll dropped both holes, so the copy is packed into slots 0 and 1. The text survives the
    // round trip; slot numbers and holes do not.
    QCOMPARE(copy.LastIndex(), 1);
    QCOMPARE(copy.GetAll(), all);
}

void TestConfigFile::errorsCarryNumberAndText()
{
    ConfigFile table;
    try {
        table.WriteAll(QStringLiteral("bare"));
        QFAIL("no error");
    } catch (const std::exception &e) {
        const auto *error = dynamic_cast<const kv::Error *>(&e);
        // QVERIFY leaves the function when the cast gave null, so the lines below can use the
        // pointer.
        QVERIFY(error);
        QCOMPARE(error->number(), 5);
        QCOMPARE(error->description(), QStringLiteral("Invalid procedure call or argument"));
        // what() must give the same text as description(), encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(e.what()), error->description());
    }
}

QTEST_MAIN(TestConfigFile)
#include "tst_configfile.moc"
