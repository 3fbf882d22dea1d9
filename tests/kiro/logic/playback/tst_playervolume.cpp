/*
 * Takes a PlayerVolume through one written step at a time and checks both its state and its
 * signals. Each table row holds a starting level and mute, the step as text, and the outcome;
 * apply() turns the text into a call, and ints() flattens what the spies caught into lists the row
 * can be compared with. The remaining tests check how the constructor brings a level inside 0 to
 * 100 and how a volume is found among an object's children.
 */
#include "logic/playback/playervolume.h"

#include <QSignalSpy>
#include <QTest>

using namespace kiro;

namespace {

// Applies one step written as "level N", "choose N", "assign N", "mute" or "unmute".
void apply(PlayerVolume &volume, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    // A step of one word, such as "mute", gets 0 here, which its branch does not read; "level -5"
    // splits at the blank and gives -5.
    const int number = words.size() > 1 ? words.at(1).toInt() : 0;
    // An unknown word ends in QFAIL, which marks the test failed but returns from this helper
    // only.
    if (words.first() == QLatin1String("level"))
        volume.setLevel(number);
    else if (words.first() == QLatin1String("choose"))
        volume.choose(number);
    else if (words.first() == QLatin1String("assign"))
        volume.assign(number);
    else if (words.first() == QLatin1String("mute"))
        volume.setMuted(true);
    else if (words.first() == QLatin1String("unmute"))
        volume.setMuted(false);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// The first argument of each emission, in order: a signal sent twice gives two values, a silent
// one an empty list.
QList<int> ints(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toInt());
    return values;
}

} // namespace

class TestPlayerVolume : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsFromAState_data();
    void stepsFromAState();
    void theStartIsBroughtInside();
    void theAreaCarriesItsVolume();
};

// From a level and mute, one step: the state after it, what the player is told it hears,
// the levels told as chosen, and whether the views are told of a turned mute.
void TestPlayerVolume::stepsFromAState_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<bool>("mutedAfter");
    QTest::addColumn<QList<int>>("heard");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<bool>("muteTold");
    using L = QList<int>;
    QTest::newRow("the user moves the level") << 60 << false << "level 40" << 40 << false << L{40} << L{40} << false;
    QTest::newRow("the same level is no choice") << 60 << false << "level 60" << 60 << false << L{} << L{} << false;
    // The player hears 50 once: it is not first told of the old level 60 coming back.
    QTest::newRow("moving the level ends a mute") << 60 << true << "level 50" << 50 << false << L{50} << L{50} << true;
    QTest::newRow("a level above 100 is 100") << 60 << false << "level 250" << 100 << false << L{100} << L{100} << false;
    QTest::newRow("a level below 0 is 0") << 60 << false << "level -5" << 0 << false << L{0} << L{0} << false;
    // What is heard drops to 0 while the level stays 60, so no level counts as chosen.
    QTest::newRow("mute silences and keeps the level") << 60 << false << "mute" << 60 << true << L{0} << L{} << true;
    QTest::newRow("mute when muted tells nothing") << 60 << true << "mute" << 60 << true << L{} << L{} << false;
    QTest::newRow("unmute gives the level back") << 60 << true << "unmute" << 60 << false << L{60} << L{} << true;
    QTest::newRow("a chosen volume moves the level") << 60 << false << "choose 30" << 30 << false << L{30} << L{30} << false;
    QTest::newRow("a chosen volume ends a mute") << 60 << true << "choose 30" << 30 << false << L{30} << L{30} << true;
    // Heard goes from 0 to 60, but the level was 60 all along, so levelChosen stays silent.
    QTest::newRow("choosing the muted level unmutes") << 60 << true << "choose 60" << 60 << false << L{60} << L{} << true;
    QTest::newRow("choosing the level heard changes nothing") << 60 << false << "choose 60" << 60 << false << L{} << L{} << false;
    QTest::newRow("a chosen volume is brought inside") << 60 << false << "choose 101" << 100 << false << L{100} << L{100} << false;
    // Only levelChanged is expected to carry the 20; neither the player nor the listeners of a
    // choice are told.
    QTest::newRow("an assigned level is shown, not heard") << 60 << false << "assign 20" << 20 << false << L{} << L{} << false;
    QTest::newRow("an assigned level ends a mute") << 60 << true << "assign 20" << 20 << false << L{} << L{} << true;
    // The level stays 60 here, so a later unmute still has something to give back; the next row
    // makes the same call unmuted and does move the level to 0.
    QTest::newRow("silence assigned keeps a mute") << 60 << true << "assign 0" << 60 << true << L{} << L{} << false;
    QTest::newRow("silence assigned unmuted is the level") << 60 << false << "assign 0" << 0 << false << L{} << L{} << false;
}

void TestPlayerVolume::stepsFromAState()
{
    QFETCH(int, level);
    QFETCH(bool, muted);
    QFETCH(QString, step);
    QFETCH(int, levelAfter);
    QFETCH(bool, mutedAfter);
    QFETCH(QList<int>, heard);
    QFETCH(QList<int>, chosen);
    QFETCH(bool, muteTold);
    PlayerVolume volume(level);
    volume.setMuted(muted);
    // The spies come after the starting state is set: earlier, the setMuted(true) of a muted row
    // would add a 0 to the heard values and a turned mute.
    QSignalSpy heardSpy(&volume, &PlayerVolume::heardChanged);
    QSignalSpy chosenSpy(&volume, &PlayerVolume::levelChosen);
    QSignalSpy levelSpy(&volume, &PlayerVolume::levelChanged);
    QSignalSpy mutedSpy(&volume, &PlayerVolume::mutedChanged);

    apply(volume, step);
    QCOMPARE(volume.level(), levelAfter);
    QCOMPARE(volume.muted(), mutedAfter);
    // Heard follows from the other two: level 60 muted is heard as 0, level 40 unmuted as 40.
    QCOMPARE(volume.heard(), mutedAfter ? 0 : levelAfter);
    QCOMPARE(ints(heardSpy), heard);
    QCOMPARE(ints(chosenSpy), chosen);
    // The views hear of every change and of nothing else.
    QCOMPARE(ints(levelSpy), levelAfter == level ? QList<int>{} : QList<int>{levelAfter});
    QCOMPARE(mutedSpy.count(), muteTold ? 1 : 0);
    if (muteTold)
        QCOMPARE(mutedSpy.first().at(0).toBool(), mutedAfter);
}

void TestPlayerVolume::theStartIsBroughtInside()
{
    QCOMPARE(PlayerVolume(-3).level(), 0);
    QCOMPARE(PlayerVolume(180).heard(), 100);
    QVERIFY(!PlayerVolume().muted());
    QCOMPARE(PlayerVolume().level(), 100);
}

// Who holds the player area finds its volume as a direct child, and nothing elsewhere.
void TestPlayerVolume::theAreaCarriesItsVolume()
{
    QObject area;
    QCOMPARE(PlayerVolume::of(&area), nullptr);
    QCOMPARE(PlayerVolume::of(nullptr), nullptr);
    // Declared after area, so it is destroyed first and leaves area's children before area deletes
    // those that remain.
    QObject inner(&area);
    // A grandchild of area, which a recursive search would find; of() has to pass it over.
    new PlayerVolume(50, &inner);
    QCOMPARE(PlayerVolume::of(&area), nullptr);
    auto *own = new PlayerVolume(70, &area);
    QCOMPARE(PlayerVolume::of(&area), own);
}

QTEST_GUILESS_MAIN(TestPlayerVolume)
#include "tst_playervolume.moc"
