// A text of megabytes (a whole file read as one list line, a path of a hostile name)
// reaching a widget: the title bar (refused by the window system beyond its request
// size, ending the program), the compact window's label, the status line, list rows.
// Each shows at most kShownTextLimit characters, the start and end of the text kept.

#include "fakes/fakemediaplayer.h"
#include "fakes/fakequellin.h"
#include "logic/mainwindow/commandstate.h"
#include "logic/playlist/playlist.h"
#include "logic/text/elidedtext.h"
#include "outside/player/playerpanel.h"
#include "windows/appearance/frmsml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

const QString kHuge = QStringLiteral("/start/") + QString(16 << 20, QLatin1Char('x')) + QStringLiteral("/end.mp3");

} // namespace

class TestLongTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elided_data();
    void elided();
    void titleAndLabelOfAHugePath();
    void listRowsOfAHugePath();
    void widgetsShowAHugeTextQuickly();
};

void TestLongTexts::elided_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QString>("expected");

    const QString ellipsis(QChar(0x2026));
    QTest::newRow("short text unchanged") << "abc" << qsizetype(3) << "abc";
    QTest::newRow("empty") << "" << qsizetype(5) << "";
    QTest::newRow("one over: start and end kept") << "abcdef" << qsizetype(5) << "ab" + ellipsis + "ef";
    QTest::newRow("odd room goes to the end") << "abcdefgh" << qsizetype(6) << "ab" + ellipsis + "fgh";
    QTest::newRow("limit 1 is the ellipsis") << "abc" << qsizetype(1) << ellipsis;
    QTest::newRow("limit below 1 counts as 1") << "abc" << qsizetype(0) << ellipsis;
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, a surrogate pair
    QTest::newRow("pair at the cut in front stays whole")
        << "a" + clef + "bcdefgh" << qsizetype(6) << "a" + ellipsis + "fgh";
    QTest::newRow("pair at the cut behind stays whole")
        << "abcdefg" + clef + "h" << qsizetype(5) << "ab" + ellipsis + "h";
}

void TestLongTexts::elided()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    QFETCH(QString, expected);
    QCOMPARE(elidedText(text, limit), expected);
}

void TestLongTexts::titleAndLabelOfAHugePath()
{
    PlayList list;
    list.setShowMode(ShowFullPath);
    list.appendPaths({kHuge});
    list.select(0);
    const CommandState state = checkMenusState(list, QString(), QString(), {});
    const QString prefix = QStringLiteral("Tonvella - 1 of 1 (");
    QVERIFY(state.title.startsWith(prefix + QStringLiteral("/start/")));
    QVERIFY(state.title.endsWith(QStringLiteral("/end.mp3)")));
    QCOMPARE(state.title.size(), prefix.size() + kShownTextLimit + 1);
    QCOMPARE(titleText(list), state.title);
    QVERIFY(state.compactLabel.has_value());
    QCOMPARE(state.compactLabel->size(), kShownTextLimit);
    QVERIFY(state.compactLabel->endsWith(QStringLiteral("/end.mp3")));
}

void TestLongTexts::listRowsOfAHugePath()
{
    PlayList list;
    list.setShowMode(ShowFullPath);
    list.appendPaths({kHuge, QStringLiteral("/m/short.mp3")});
    const QString row = list.data(list.index(0), Qt::DisplayRole).toString();
    QCOMPARE(row.size(), kShownTextLimit);
    QVERIFY(row.startsWith(QStringLiteral("/start/")));
    QVERIFY(row.endsWith(QStringLiteral("/end.mp3")));
    QCOMPARE(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("/m/short.mp3"));
    // The entry itself keeps its whole path.
    QCOMPARE(list.Path(0), kHuge);
}

// Laying out megabytes of text took seconds and tens of megabytes per megabyte.
void TestLongTexts::widgetsShowAHugeTextQuickly()
{
    FakeMediaPlayer player;
    FakeQuellin quellin;
    frmSml sml(player, quellin);
    PlayerPanel panel;
    sml.show();
    panel.show();
    // The first paint loads the fonts, which takes its own time on a busy machine.
    sml.setFilePlaying(QStringLiteral("warm"));
    panel.setStatus(QStringLiteral("warm"));
    QCoreApplication::processEvents();
    const QString status = QStringLiteral("Cannot play ") + kHuge;
    QElapsedTimer timer;
    timer.start();
    sml.setFilePlaying(kHuge);
    panel.setStatus(status);
    sml.repaint();
    panel.repaint();
    QCoreApplication::processEvents();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(sml.filePlaying().size(), kShownTextLimit);
    QVERIFY(sml.filePlaying().endsWith(QStringLiteral("/end.mp3")));
    QCOMPARE(panel.status().size(), kShownTextLimit);
    QVERIFY(panel.status().startsWith(QStringLiteral("Cannot play /start/")));
}

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
