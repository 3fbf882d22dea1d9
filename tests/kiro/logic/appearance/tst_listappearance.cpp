/*
 * Checks how the list's look is read from stored settings and how its font is written back.
 * Reading is driven by a table: each row seeds a fake store with raw strings, and the resulting
 * fields are compared with that row's expected values. The writing tests save into the same kind
 * of store, then inspect the stored text, the log of writes or a second read. Seeding goes through
 * setKiro(), which leaves that log empty, so entries in it come from the code under test.
 */
#include "logic/appearance/listappearance.h"
#include "fakes/fakesettingsstore.h"

#include <QTest>

using kiro::ListAppearance;
using kiro::test::FakeSettingsStore;

using Stored = QMap<QString, QString>;

class TestListAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void fontRoundTrip_data();
    void fontRoundTrip();
    void saveFontWritesKeysInOrder();
    void saveFontWithoutColourKeepsStoredColour();
};

// Expected values: -1 for a colour means "the list keeps its own".
void TestListAppearance::read_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("strikethru");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<int>("textColour");
    QTest::addColumn<int>("backColour");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("tile");
    QTest::addColumn<int>("showMode");

    // The font name, size 8 and show mode 2 recur below as the defaults expected when a key is
    // absent or unusable.
    const QString ms = QStringLiteral("MS Sans Serif");
    QTest::newRow("first run") << Stored{} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("bold and red")
        << Stored{{"FontBold", "True"}, {"Colour", "255"}} << ms << 8.0 << true << false << false << false << 255 << -1 << QString() << false << 2;
    QTest::newRow("every font key")
        << Stored{{"FontBold", "False"}, {"FontItalic", "True"}, {"FontName", "DejaVu Serif"}, {"FontSize", "10.5"},
                  {"FontStrikethru", "True"}, {"FontUnderline", "True"}, {"Colour", "16711680"}}
        << "DejaVu Serif" << 10.5 << false << true << true << true << 16711680 << -1 << QString() << false << 2;
    // A bad value costs only its own key: "red" leaves the text colour unset, while the underline,
    // back colour and show mode are still taken.
    QTest::newRow("Colour not a number, the rest still applies")
        << Stored{{"Colour", "red"}, {"FontUnderline", "True"}, {"OtherColour", "32768"}, {"Show", "3"}}
        << ms << 8.0 << false << false << false << true << -1 << 32768 << QString() << false << 3;
    // The largest colour is 0xFFFFFF, or 16777215, so 16777216 is the first value above the range.
    QTest::newRow("colours out of range")
        << Stored{{"Colour", "-1"}, {"OtherColour", "16777216"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    // Booleans may also be numbers: "1" gives true and "0" gives false. "maybe", the empty name
    // and "big" are unusable, so those three keep their defaults.
    QTest::newRow("damaged font keys are skipped one by one")
        << Stored{{"FontBold", "maybe"}, {"FontItalic", "1"}, {"FontName", ""}, {"FontSize", "big"}, {"FontStrikethru", "0"}}
        << ms << 8.0 << false << true << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("font size zero or negative")
        << Stored{{"FontSize", "0"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    // This row and the next fix the limit: 0.99 falls back to 8, while exactly 1 is accepted.
    QTest::newRow("font size below one point")
        << Stored{{"FontSize", "0.99"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("font size of one point")
        << Stored{{"FontSize", "1"}} << ms << 1.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("TilePicture 0 centres")
        << Stored{{"BackgroundPicture", "/pics/a.png"}, {"TilePicture", "0"}} << ms << 8.0 << false << false << false << false << -1 << -1 << "/pics/a.png" << false << 2;
    QTest::newRow("TilePicture 1 tiles")
        << Stored{{"TilePicture", "1"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << true << 2;
    // Any number other than zero means tile, even a negative one; text that is not a number, as in
    // the "x" row, centres.
    QTest::newRow("TilePicture any other number tiles")
        << Stored{{"TilePicture", "-3"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << true << 2;
    QTest::newRow("TilePicture x centres")
        << Stored{{"TilePicture", "x"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("Show 1") << Stored{{"Show", "1"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 1;
    QTest::newRow("Show 4") << Stored{{"Show", "4"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 4;
    // Modes 1, 3 and 4 are kept as stored, while 7, 0 and text fall back to 2.
    QTest::newRow("Show 7") << Stored{{"Show", "7"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("Show 0") << Stored{{"Show", "0"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
    QTest::newRow("Show x") << Stored{{"Show", "x"}} << ms << 8.0 << false << false << false << false << -1 << -1 << QString() << false << 2;
}

void TestListAppearance::read()
{
    QFETCH(Stored, stored);
    FakeSettingsStore store;
    // The map hands out its keys in sorted order, not in the order a row lists them, so no
    // expectation may depend on the order of seeding.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        store.setKiro(it.key(), it.value());

    const ListAppearance look = ListAppearance::read(store);

    QTEST(look.fontName, "fontName");
    QTEST(look.fontSize, "fontSize");
    QTEST(look.fontBold, "bold");
    QTEST(look.fontItalic, "italic");
    QTEST(look.fontStrikethru, "strikethru");
    QTEST(look.fontUnderline, "underline");
    // An unset colour becomes -1 so that it fits the table's int column.
    QTEST(look.textColour.value_or(-1), "textColour");
    QTEST(look.backColour.value_or(-1), "backColour");
    QTEST(look.backgroundPicture, "picture");
    QTEST(look.tilePicture, "tile");
    QTEST(look.showMode, "showMode");
    // Reading must not store anything, not even a default for a missing or damaged key.
    QVERIFY(store.writes.isEmpty());
}

void TestListAppearance::fontRoundTrip_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("twelve") << 12.0 << "12";
    QTest::newRow("half") << 10.5 << "10.5";
    // 7.8 has no exact binary form, so the saved text must be the short one and not a long run of
    // digits.
    QTest::newRow("fraction from a scaled font") << 7.8 << "7.8";
}

void TestListAppearance::fontRoundTrip()
{
    QFETCH(double, size);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::German)); // a decimal comma must not leak in
    ListAppearance look;
    look.fontSize = size;
    FakeSettingsStore store;
    look.saveFont(store);
    // The default locale is shared by the whole program, so it is put back before the checks,
    // which return early on failure. The read below therefore runs under the C locale.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(store.kiro("FontSize"), text);
    QCOMPARE(ListAppearance::read(store).fontSize, size);
}

void TestListAppearance::saveFontWritesKeysInOrder()
{
    ListAppearance look;
    look.fontBold = true;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontSize = 9;
    look.fontUnderline = true;
    look.textColour = 255;
    FakeSettingsStore store;
    look.saveFont(store);
    // Each entry is the section, key and value of one write. Whole lists are compared, so a
    // changed order, a repeated key or an extra write fails; the size 9 must appear without
    // decimals.
    const QStringList expected{
        "Kiro/FontBold=True",         "Kiro/FontItalic=False",     "Kiro/FontName=DejaVu Sans", "Kiro/FontSize=9",
        "Kiro/FontStrikethru=False",  "Kiro/FontUnderline=True",   "Kiro/Colour=255",
    };
    QCOMPARE(store.writes, expected);

    const ListAppearance again = ListAppearance::read(store);
    QCOMPARE(again.fontBold, true);
    QCOMPARE(again.textColour, std::optional<int>(255));
    QCOMPARE(again.fontName, QStringLiteral("DejaVu Sans"));
}

void TestListAppearance::saveFontWithoutColourKeepsStoredColour()
{
    FakeSettingsStore store;
    store.setKiro("Colour", "128");
    store.setKiro("OtherColour", "5");
    // A default look has no text colour, so saving must skip that key rather than overwrite or
    // clear it.
    ListAppearance().saveFont(store);
    QCOMPARE(store.kiro("Colour"), QStringLiteral("128"));
    QCOMPARE(store.kiro("OtherColour"), QStringLiteral("5"));
    // Six writes are the seven of the ordered test less Colour. The count also shows that
    // OtherColour was not rewritten with its old value, which the comparison above could not tell.
    QCOMPARE(store.writes.size(), 6);
}

QTEST_MAIN(TestListAppearance)
#include "tst_listappearance.moc"
