/*
 * Checks the functions that choose what plays, nextEntry, startEntry and previousEntry, without a
 * player or a list object. Each data row writes the list as a string of marks, which listOf turns
 * into the RoundView the functions read, and most rows give the random number that may be drawn.
 * The tests compare the returned choice and, where a draw is possible, how often the source was
 * asked. A last test sweeps the range of draws to show that each unplayed entry gets an equal
 * share.
 */
#include "logic/playback/nextentry.h"

#include <QTest>

using namespace kiro;
using Act = OrderStep::Act;

// QFETCH and addColumn carry the enum in a QVariant, which needs it known as a metatype; the macro
// has to stand at global scope.
Q_DECLARE_METATYPE(kiro::OrderStep::Act)

namespace {

// A list written as its marks: "." not played in this round, "x" played.
RoundView listOf(const QString &marks, int selected)
{
    // Counted from the same marks the predicate reads, so the two cannot disagree: "x.x." gives 2.
    int unplayed = 0;
    for (QChar c : marks)
        unplayed += c == u'.' ? 1 : 0;
    // The predicate captures the marks by value, so the view stays usable when the string passed
    // in was a temporary.
    return {int(marks.size()), selected, [marks](int i) { return marks.at(i) == u'x'; }, unplayed};
}

// A draw that hands out `u` once and fails the test when asked twice.
struct OneDraw {
    double u;
    // The tests pass the draw through std::ref, so the counting happens in their own object and
    // not in a copy.
    int calls = 0;
    double operator()()
    {
        ++calls;
        return u;
    }
};

} // namespace

class TestNextEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void next_data();
    void next();
    void start_data();
    void start();
    void previous_data();
    void previous();
    void pickIsUniformOverTheUnplayed();
};

// An entry of -1 goes with each act that names no entry. Draws is 1 only for PlayPicked: Repeat,
// an empty list and a finished round are settled without asking for a number.
void TestNextEntry::next_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("u");
    QTest::addColumn<Act>("act");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("draws");

    //                                        repeat random marks   sel  u      act            entry draws
    QTest::newRow("empty list")            << false << false << ""    << -1 << 0.0  << Act::Refresh    << -1 << 0;
    QTest::newRow("empty list, random")    << false << true  << ""    << -1 << 0.0  << Act::Refresh    << -1 << 0;
    QTest::newRow("sequential, first")     << false << false << "..." << 0  << 0.0  << Act::PlayNext   << 1  << 0;
    QTest::newRow("sequential, middle")    << false << false << "..." << 1  << 0.0  << Act::PlayNext   << 2  << 0;
    QTest::newRow("sequential, last")      << false << false << "..." << 2  << 0.0  << Act::Refresh    << -1 << 0;
    QTest::newRow("sequential, only one")  << false << false << "."   << 0  << 0.0  << Act::Refresh    << -1 << 0;
    QTest::newRow("sequential ignores marks") << false << false << "xxx" << 0 << 0.0 << Act::PlayNext  << 1  << 0;
    QTest::newRow("repeat")                << true  << false << "..." << 2  << 0.0  << Act::Restart    << -1 << 0;
    QTest::newRow("repeat and random")     << true  << true  << "xxx" << 1  << 0.0  << Act::Restart    << -1 << 0;
    QTest::newRow("random, lowest u")      << false << true  << "x.x." << 0 << 0.0  << Act::PlayPicked << 1  << 1;
    // Entries 1 and 3 are unplayed: 0.49 * 2 = 0.98 cuts down to position 0, entry 1, while 0.5 *
    // 2 = 1 in the next row gives position 1, entry 3.
    QTest::newRow("random, u just below half") << false << true << "x.x." << 0 << 0.49 << Act::PlayPicked << 1 << 1;
    QTest::newRow("random, u at half")     << false << true  << "x.x." << 0 << 0.5  << Act::PlayPicked << 3  << 1;
    QTest::newRow("random, u near one")    << false << true  << "x.x." << 0 << 0.99999 << Act::PlayPicked << 3 << 1;
    QTest::newRow("random, one unplayed")  << false << true  << "xx.x" << 3 << 0.7  << Act::PlayPicked << 2  << 1;
    QTest::newRow("random, selected unplayed") << false << true << ".." << 0 << 0.0 << Act::PlayPicked << 0 << 1;
    QTest::newRow("random, round over")    << false << true  << "xxx" << 2  << 0.3  << Act::Stop       << -1 << 0;
    QTest::newRow("random, one entry played") << false << true << "x" << 0  << 0.3  << Act::Stop       << -1 << 0;
}

void TestNextEntry::next()
{
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(QString, marks);
    QFETCH(int, selected);
    QFETCH(double, u);
    QFETCH(Act, act);
    QFETCH(int, entry);
    QFETCH(int, draws);

    OneDraw draw{u};
    const OrderStep step = nextEntry({repeat, random}, listOf(marks, selected), std::ref(draw));
    QCOMPARE(step.act, act);
    QCOMPARE(step.entry, entry);
    QCOMPARE(draw.calls, draws);
}

// Mark is true just when the entry came from a draw. The draw runs over the whole list, played or
// not: 0.9 * 3 = 2.7 gives entry 2.
void TestNextEntry::start_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<bool>("randomFree");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("mark");

    QTest::newRow("sequential plays the selected") << false << true  << "..." << 1 << 0.9 << 1 << false;
    QTest::newRow("double click under random")     << true  << false << "..." << 1 << 0.9 << 1 << false;
    QTest::newRow("random over every entry")       << true  << true  << "..." << 1 << 0.9 << 2 << true;
    QTest::newRow("random ignores the marks")      << true  << true  << "xxx" << 2 << 0.0 << 0 << true;
    // The literal is closer to 1 than a double can tell, so it arrives as 1.0, and 1.0 * 4 gives
    // 4, one past the end; the row expects the pick held to the last entry, 3.
    QTest::newRow("random, rounding up to n")      << true  << true  << "...." << 0 << 0.99999999999999999 << 3 << true;
    QTest::newRow("empty list")                    << true  << true  << ""    << -1 << 0.5 << -1 << false;
}

void TestNextEntry::start()
{
    QFETCH(bool, random);
    QFETCH(bool, randomFree);
    QFETCH(QString, marks);
    QFETCH(int, selected);
    QFETCH(double, u);
    QFETCH(int, entry);
    QFETCH(bool, mark);

    OneDraw draw{u};
    const StartChoice choice = startEntry({false, random}, randomFree, listOf(marks, selected), std::ref(draw));
    QCOMPARE(choice.entry, entry);
    QCOMPARE(choice.mark, mark);
    QCOMPARE(draw.calls, mark ? 1 : 0);
}

// Played holds the round in playing order, the newest last. Under Random the step goes to the
// entry played before the selected one: with {2, 0, 1} and 1 selected that is 0. When the selected
// entry opened the round, or there is no history, the entry above it in the list is taken, and at
// the top there is nothing to do.
void TestNextEntry::previous_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<Act>("act");
    QTest::addColumn<int>("entry");

    QTest::newRow("sequential, entry above")     << false << "..." << 2 << QList<int>{} << Act::PlayBack << 1;
    QTest::newRow("sequential, first")           << false << "..." << 0 << QList<int>{} << Act::Nothing  << -1;
    QTest::newRow("empty list")                  << false << ""    << -1 << QList<int>{} << Act::Nothing << -1;
    QTest::newRow("sequential ignores history")  << false << "x.x" << 2 << QList<int>{0, 2} << Act::PlayBack << 1;
    QTest::newRow("random, back in the round")   << true  << "x.x" << 2 << QList<int>{0, 2} << Act::PlayBack << 0;
    QTest::newRow("random, further back")        << true  << "xxx." << 1 << QList<int>{2, 0, 1} << Act::PlayBack << 0;
    QTest::newRow("random, first of the round")  << true  << "..x" << 2 << QList<int>{2} << Act::PlayBack << 1;
    QTest::newRow("random, first of the round at top") << true << "x.." << 0 << QList<int>{0} << Act::Nothing << -1;
    // Entry 1 is selected but not in the history; the row expects 0, the entry above it, and not
    // 2, the last one played.
    QTest::newRow("random, clicked elsewhere")   << true  << "x.x" << 1 << QList<int>{0, 2} << Act::PlayBack << 0;
    QTest::newRow("random, no history")          << true  << "..." << 1 << QList<int>{} << Act::PlayBack << 0;
}

void TestNextEntry::previous()
{
    QFETCH(bool, random);
    QFETCH(QString, marks);
    QFETCH(int, selected);
    QFETCH(QList<int>, played);
    QFETCH(Act, act);
    QFETCH(int, entry);

    const OrderStep step = previousEntry({false, random}, listOf(marks, selected), played);
    QCOMPARE(step.act, act);
    QCOMPARE(step.entry, entry);
}

// One draw over k unplayed entries: equal slices of [0, 1) map to each of them in list
// order, whatever the played entries between them.
void TestNextEntry::pickIsUniformOverTheUnplayed()
{
    const QString marks = QStringLiteral("x..xx.x.x");
    const QList<int> unplayed{1, 2, 5, 7};
    QList<int> hits(marks.size(), 0);
    const int steps = 400;
    for (int i = 0; i < steps; ++i) {
        // The half keeps the samples off the slice borders: i = 99 gives 0.24875, still the first
        // quarter, and i = 100 gives 0.25125, the second.
        OneDraw draw{(i + 0.5) / steps};
        const OrderStep step = nextEntry({false, true}, listOf(marks, 0), std::ref(draw));
        // A mismatch returns from the test here, so the -1 that goes with other acts is not used
        // as an index below.
        QCOMPARE(step.act, Act::PlayPicked);
        ++hits[step.entry];
    }
    // Four unplayed entries share 400 steps, so each must be hit exactly 100 times and the five
    // played ones not at all.
    for (int i = 0; i < marks.size(); ++i)
        QCOMPARE(hits.at(i), unplayed.contains(i) ? steps / int(unplayed.size()) : 0);
}

QTEST_GUILESS_MAIN(TestNextEntry)
#include "tst_nextentry.moc"
