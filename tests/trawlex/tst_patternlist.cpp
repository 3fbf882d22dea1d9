/*
 * Tests wildcard lists in three ways: a table of single cases, random patterns compared with a
 * slow recursive matcher, and long star-heavy patterns under a time limit. The table pins down
 * case folding, whole characters outside the BMP and the treatment of empty patterns, while the
 * random run looks for disagreements that the table doesn't foresee.
 */
#include "trawlex/patternlist.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using trawlex::PatternList;

namespace {

// The plain recursive definition of a wildcard match, slow but plainly right for the
// short ASCII texts it is used on here.
bool referenceMatch(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return name.isEmpty();
    // The star either matches nothing or takes one character and stays in play. For "*a" against
    // "ba", the first branch fails on b, the second drops b, and then the star matches nothing and
    // a meets a.
    if (pattern.front() == u'*')
        return referenceMatch(pattern.mid(1), name) || (!name.isEmpty() && referenceMatch(pattern, name.mid(1)));
    // Must follow the star case, because a star can still match an empty name. Past this check
    // both front() calls have a character to read.
    if (name.isEmpty())
        return false;
    const bool same = pattern.front() == u'?' || pattern.front().toLower() == name.front().toLower();
    return same && referenceMatch(pattern.mid(1), name.mid(1));
}

QString randomText(QRandomGenerator &random, QStringView alphabet, int maxLength)
{
    QString text;
    // bounded() excludes its upper limit, so the + 1 lets the length reach maxLength; a length of
    // 0 gives an empty text.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

} // namespace

class TestPatternList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void emptyLists_data();
    void emptyLists();
    void agreesWithPlainDefinition();
    void manyStarsStayLinear();
};

void TestPatternList::matches_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("extension") << "*.mp3" << "song.mp3" << true;
    QTest::newRow("other extension") << "*.mp3" << "song.mp4" << false;
    QTest::newRow("extension must end the name") << "*.mp3" << "song.mp3.part" << false;
    QTest::newRow("ASCII case") << "*.mp3" << "SONG.Mp3" << true;
    QTest::newRow("pattern case") << "*.MP3" << "song.mp3" << true;
    QTest::newRow("Latin-1 case") << "ÉTÉ*" << "été.wav" << true;
    QTest::newRow("Greek final sigma folds") << "ΣΑΣ.mid" << "σας.MID" << true;
    QTest::newRow("Cyrillic case") << "музыка.*" << "МУЗЫКА.ogg" << true;
    QTest::newRow("Kelvin sign folds to k") << "*.mk" << "x.m\u212A" << true;
    QTest::newRow("Deseret case, outside the BMP") << "\U00010400*" << "\U00010428.wav" << true;
    // Superscript three is related to 3 by compatibility, not by case, so folding must leave them
    // different.
    QTest::newRow("different letters stay different") << "*.mp3" << "song.mp\u00B3" << false;
    QTest::newRow("? is one character") << "a?c.wav" << "abc.wav" << true;
    QTest::newRow("? is not zero characters") << "a?c.wav" << "ac.wav" << false;
    QTest::newRow("? is not two characters") << "a?c.wav" << "abbc.wav" << false;
    // The note is two UTF-16 code units, so a matcher stepping by QChar would need two question
    // marks here.
    QTest::newRow("? takes a whole surrogate pair") << "a?c" << "a\U0001F3B5c" << true;
    QTest::newRow("? matches a dot") << "a?b" << "a.b" << true;
    QTest::newRow("* matches nothing") << "a*.wav" << "a.wav" << true;
    QTest::newRow("star in the middle") << "0*track*.ogg" << "01 Track 1.OGG" << true;
    QTest::newRow("pieces must come in order") << "*b*a*" << "ab" << false;
    // The two pieces need four characters between them, and "aaa" has three.
    QTest::newRow("pieces must not overlap") << "*aa*aa" << "aaa" << false;
    QTest::newRow("overlapping ends") << "a*a" << "a" << false;
    QTest::newRow("exact name") << "cover.jpg" << "Cover.JPG" << true;
    QTest::newRow("exact name, longer") << "cover.jpg" << "cover.jpgx" << false;
    QTest::newRow("*.* with a dot") << "*.*" << "a.b" << true;
    // Here the dot is not required, unlike in "*.x" below.
    QTest::newRow("*.* without a dot") << "*.*" << "README" << true;
    QTest::newRow("*.x needs a dot") << "*.x" << "x" << false;
    QTest::newRow("* alone") << "*" << ".hidden" << true;
    QTest::newRow("second pattern") << "*.mid;*.rmi" << "tune.RMI" << true;
    QTest::newRow("neither pattern") << "*.mid;*.rmi" << "tune.wav" << false;
    QTest::newRow("overlapping patterns") << "*.mp3;*.MP3;s*" << "song.mp3" << true;
    QTest::newRow("empty patterns between") << ";;*.wav;;" << "a.wav" << true;
    // Taken literally, an empty pattern would match an empty name, so this row shows that such
    // patterns are dropped.
    QTest::newRow("empty patterns match nothing") << ";;*.wav;;" << "" << false;
    QTest::newRow("no trimming of spaces") << "*.mp3; *.wav" << "a.wav" << false;
}

void TestPatternList::matches()
{
    QFETCH(QString, patterns);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(PatternList(patterns).matches(name), expected);
}

void TestPatternList::emptyLists_data()
{
    QTest::addColumn<QString>("patterns");
    QTest::newRow("empty") << "";
    QTest::newRow("separators only") << ";;;";
}

void TestPatternList::emptyLists()
{
    QFETCH(QString, patterns);
    const PatternList list(patterns);
    QVERIFY(list.isEmpty());
    QVERIFY(!list.matches(u"a.mp3"));
    QVERIFY(!list.matches(u""));
    QVERIFY(!PatternList().matches(u"a"));
}

void TestPatternList::agreesWithPlainDefinition()
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const QString pattern = randomText(random, u"aAb*?*", 7);
        const QString name = randomText(random, u"abB", 8);
        // The two sides differ on purpose here: referenceMatch accepts an empty name for an empty
        // pattern, while an empty list matches nothing.
        if (pattern.isEmpty())
            continue;
        QVERIFY2(PatternList(pattern).matches(name) == referenceMatch(pattern, name),
                 qPrintable(pattern + QStringLiteral(" against ") + name));
    }
}

void TestPatternList::manyStarsStayLinear()
{
    // A backtracking matcher needs longer than the age of the universe for these.
    const QString pattern = QStringLiteral("*a").repeated(40) + QStringLiteral("*b");
    // Each "*a" can settle in thousands of places, yet the final b is missing, which is the worst
    // case for a matcher that retries earlier stars.
    const QString noMatch = QString(20000, u'a');
    const QString match = noMatch + u'b';
    // Neither pattern matches noMatch, so both have to be tried before the list can answer false.
    const PatternList list(QStringLiteral("*a*a*a*a*a*a*b;") + pattern);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!list.matches(noMatch));
    QVERIFY(list.matches(match));
    QVERIFY(!PatternList(u"*a*a*a*a*a*a*b").matches(noMatch));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + QStringLiteral(" ms")));
}

QTEST_MAIN(TestPatternList)
#include "tst_patternlist.moc"
