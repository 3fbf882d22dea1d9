/*
 * Checks three small helpers used at startup: building the help file's path from a folder, turning
 * the command line's arguments into one file name, and splitting a colour number into red, green
 * and blue. Each has a table of inputs with expected results and a test that runs once per row,
 * with no state kept between rows.
 */
#include "logic/mainwindow/startup.h"
#include "logic/appearance/colourvalue.h"

#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpFile_data();
    void helpFile();
    void startupFile_data();
    void startupFile();
    void colour_data();
    void colour();
};

void TestStartup::helpFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/kiro.chm");
    QTest::newRow("folder") << QStringLiteral("/usr/bin") << QStringLiteral("/usr/bin/kiro.chm");
    QTest::newRow("short folder") << QStringLiteral("/op") << QStringLiteral("/op/kiro.chm");
    QTest::newRow("trailing separator") << QStringLiteral("/opt/kiro/")
                                        << QStringLiteral("/opt/kiro/kiro.chm");
    // An empty folder gives the bare file name; a separator put in front would turn it into a path
    // at the root.
    QTest::newRow("empty") << QString() << QStringLiteral("kiro.chm");
}

void TestStartup::helpFile()
{
    QFETCH(QString, folder);
    QTEST(kiro::helpFilePath(folder), "expected");
}

void TestStartup::startupFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{QStringLiteral("/a/list.m3u")} << QStringLiteral("/a/list.m3u");
    QTest::newRow("quoted with spaces")
        << QStringList{QStringLiteral("\"/my music/list.m3u\"")} << QStringLiteral("/my music/list.m3u");
    // The arguments are joined with one space, so an unquoted name containing a space is whole
    // again. The price shows in the next row, where two files become one name.
    QTest::newRow("split by the shell")
        << QStringList{QStringLiteral("/my"), QStringLiteral("music/list.m3u")}
        << QStringLiteral("/my music/list.m3u");
    QTest::newRow("two names are one") << QStringList{QStringLiteral("/a.kv"), QStringLiteral("/b.kv")}
                                       << QStringLiteral("/a.kv /b.kv");
    // Quotes are dropped wherever they stand, not just at the ends.
    QTest::newRow("quotes inside") << QStringList{QStringLiteral("/a\"b\"\"c")} << QStringLiteral("/abc");
    QTest::newRow("only quotes") << QStringList{QStringLiteral("\"\"")} << QString();
}

void TestStartup::startupFile()
{
    QFETCH(QStringList, arguments);
    QTEST(kiro::startupFileName(arguments), "expected");
}

void TestStartup::colour_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("black") << 0 << true << 0 << 0 << 0;
    QTest::newRow("red") << 255 << true << 255 << 0 << 0;
    QTest::newRow("green") << 65280 << true << 0 << 255 << 0;
    QTest::newRow("blue") << 16711680 << true << 0 << 0 << 255;
    QTest::newRow("white") << 16777215 << true << 255 << 255 << 255;
    // Red is the lowest byte and blue the third: 1 + 512 + 196608 = 197121 splits into 1, 2 and 3.
    QTest::newRow("mixed") << (1 + 2 * 256 + 3 * 65536) << true << 1 << 2 << 3;
    QTest::newRow("negative") << -1 << false << 7 << 7 << 7;
    // 16777216 is one above white, the largest value accepted.
    QTest::newRow("too large") << 16777216 << false << 7 << 7 << 7;
}

void TestStartup::colour()
{
    QFETCH(int, value);
    // 7 marks an output as untouched: for a refused value the call must return false and leave all
    // three as they were.
    int red = 7, green = 7, blue = 7;
    QTEST(kiro::colourComponents(value, &red, &green, &blue), "ok");
    QTEST(red, "red");
    QTEST(green, "green");
    QTEST(blue, "blue");
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
