/*
 * Pins how stored setting texts are turned into values: whole numbers with a range, flags, tiling
 * choices and font sizes. Each table feeds one text to one or more readers side by side, so a row
 * shows where they agree and where they differ. An empty optional means that the text gives no
 * usable value, and it is kept apart from a valid 0 or false. The readers share no state here, so
 * rows can be added in whatever order reads best.
 */
#include "logic/settings/storedsettings.h"

#include <QTest>

#include <optional>

using namespace kiro;

using OptInt = std::optional<int>;
using OptBool = std::optional<bool>;
// Lets Qt Test carry the optionals through its data tables, from addColumn() to QFETCH.
Q_DECLARE_METATYPE(OptInt)
Q_DECLARE_METATYPE(OptBool)

class TestStoredSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeNumbers_data();
    void wholeNumbers();
    void flags_data();
    void flags();
    void tilingByEachReader_data();
    void tilingByEachReader();
    void fontSizes_data();
    void fontSizes();
};

// The one whole-number reader, through the keys that bound it.
void TestStoredSettings::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptInt>("volume");
    QTest::addColumn<OptInt>("show");
    QTest::addColumn<OptInt>("colour");
    QTest::newRow("plain") << "3" << OptInt(3) << OptInt(3) << OptInt(3);
    QTest::newRow("blanks around") << " \t4 " << OptInt(4) << OptInt(4) << OptInt(4);
    QTest::newRow("a sign") << "+2" << OptInt(2) << OptInt(2) << OptInt(2);
    // Parses as a number, but lies below the lowest value of all three readers.
    QTest::newRow("below every range") << "-1" << OptInt() << OptInt() << OptInt();
    // Zero separates the ranges: it is a valid volume and a valid colour, but not a show mode.
    QTest::newRow("zero: silent, no mode, black") << "0" << OptInt(0) << OptInt() << OptInt(0);
    QTest::newRow("loudest") << "100" << OptInt(100) << OptInt() << OptInt(100);
    QTest::newRow("above the volume") << "101" << OptInt() << OptInt() << OptInt(101);
    // 16777215 is 0xFFFFFF, the largest colour accepted; the next row is one more and gives
    // nothing.
    QTest::newRow("white") << "16777215" << OptInt() << OptInt() << OptInt(0xFFFFFF);
    QTest::newRow("beyond white") << "16777216" << OptInt() << OptInt() << OptInt();
    // Twenty digits overflow a 64-bit integer. The result must be empty, not a wrapped or clamped
    // number.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << OptInt() << OptInt() << OptInt();
    QTest::newRow("a fraction is no whole number") << "2.5" << OptInt() << OptInt() << OptInt();
    // A floating-point reader would take this as 10, so the row keeps the reader to plain digits.
    QTest::newRow("an exponent neither") << "1e1" << OptInt() << OptInt() << OptInt();
    QTest::newRow("hexadecimal neither") << "0x20" << OptInt() << OptInt() << OptInt();
    QTest::newRow("a word") << "loud" << OptInt() << OptInt() << OptInt();
    QTest::newRow("empty") << "" << OptInt() << OptInt() << OptInt();
}

void TestStoredSettings::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(OptInt, volume);
    QFETCH(OptInt, show);
    QFETCH(OptInt, colour);
    QCOMPARE(stored::volumeLevel(text), volume);
    QCOMPARE(stored::showMode(text), show);
    QCOMPARE(stored::colourValue(text), colour);
}

// Each flag rule on the same texts: the later flags take the two words, the font flags
// also a number, the tray option only the word the player writes.
void TestStoredSettings::flags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flagOffByDefault");
    QTest::addColumn<bool>("flagOnByDefault");
    QTest::addColumn<OptBool>("font");
    QTest::addColumn<bool>("tray");
    QTest::newRow("True") << "True" << true << true << OptBool(true) << true;
    QTest::newRow("False") << "False" << false << false << OptBool(false) << false;
    // Blanks and letter case do not matter to the flags and the font reader, but the tray option
    // needs the exact text "True".
    QTest::newRow("other letter case") << " tRUE " << true << true << OptBool(true) << false;
    // For the font reader a number other than 0 means true. The two-word flags do not know it and
    // fall back to their default, hence false and true.
    QTest::newRow("a number") << "-1" << false << true << OptBool(true) << false;
    QTest::newRow("zero") << "0" << false << true << OptBool(false) << false;
    QTest::newRow("a word") << "yes" << false << true << OptBool() << false;
    QTest::newRow("absent") << "" << false << true << OptBool() << false;
}

void TestStoredSettings::flags()
{
    QFETCH(QString, text);
    QFETCH(bool, flagOffByDefault);
    QFETCH(bool, flagOnByDefault);
    QFETCH(OptBool, font);
    QFETCH(bool, tray);
    QCOMPARE(stored::flag(text, false), flagOffByDefault);
    QCOMPARE(stored::flag(text, true), flagOnByDefault);
    QCOMPARE(stored::fontFlag(text), font);
    QCOMPARE(stored::trayOption(text), tray);
    // What the player writes reads back as it was.
    QCOMPARE(stored::flag(stored::flagText(true), false), true);
    // The tray option is the strict reader, so this ties flagText() to the exact spelling "True";
    // writing "true" would still suit flag() but fail here.
    QCOMPARE(stored::trayOption(stored::flagText(true)), true);
    QCOMPARE(stored::fontFlag(stored::flagText(false)), OptBool(false));
}

void TestStoredSettings::tilingByEachReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptBool>("list");
    QTest::addColumn<OptBool>("window");
    QTest::newRow("0 centres") << "0" << OptBool(false) << OptBool(false);
    QTest::newRow("1 tiles") << "1" << OptBool(true) << OptBool(true);
    // The list reader takes a number other than 0 as tiling, while the window reader knows just 0
    // and 1 and gives no value for the rest.
    QTest::newRow("other numbers tile the list only") << "2" << OptBool(true) << OptBool();
    QTest::newRow("a fraction too") << "0.5" << OptBool(true) << OptBool();
    QTest::newRow("below zero too") << "-1" << OptBool(true) << OptBool();
    QTest::newRow("a word is for neither") << "True" << OptBool() << OptBool();
}

void TestStoredSettings::tilingByEachReader()
{
    QFETCH(QString, text);
    QFETCH(OptBool, list);
    QFETCH(OptBool, window);
    QCOMPARE(stored::listTiles(text), list);
    QCOMPARE(stored::windowTiles(text), window);
}

void TestStoredSettings::fontSizes_data()
{
    QTest::addColumn<QString>("text");
    // Zero can stand for "none" because it lies outside the accepted sizes, 1 to 2048 with both
    // ends included.
    QTest::addColumn<double>("size"); // 0: none
    QTest::newRow("whole") << "8" << 8.0;
    QTest::newRow("a fraction, C locale") << " 9.75" << 9.75;
    QTest::newRow("the smallest") << "1" << 1.0;
    QTest::newRow("the largest") << "2048" << 2048.0;
    // A valid number above zero, so a check for positive values alone would let it through; the
    // lower bound has to refuse it.
    QTest::newRow("too small to see") << "1e-300" << 0.0;
    QTest::newRow("too large to use") << "2049" << 0.0;
    // Qt's number parsing accepts "inf", so it takes the upper bound to refuse it.
    QTest::newRow("infinite") << "inf" << 0.0;
    QTest::newRow("a decimal comma") << "9,5" << 0.0;
}

void TestStoredSettings::fontSizes()
{
    QFETCH(QString, text);
    QFETCH(double, size);
    const auto read = stored::fontSize(text);
    QCOMPARE(read.has_value(), size != 0.0);
    // Reading an empty optional through * is undefined, so the value is compared just when there
    // is one.
    if (read)
        QCOMPARE(*read, size);
}

// Runs without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TestStoredSettings)
#include "tst_storedsettings.moc"
