#include "windows/mainwindow/mainwindowrig.h"

#include "logic/playback/nextentry.h"
#include "outside/player/playerpanel.h"
#include "windows/appearance/frmsml.h"
#include "windows/mainwindow/playingmarker.h"

#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using namespace kiro;
using namespace kiro::test;

namespace {

const QStringList kThree{QStringLiteral("/music/one.mp3"), QStringLiteral("/music/two.mp3"),
                         QStringLiteral("/music/three.mp3")};

// The main window with the real player area in place of the plain one.
struct PanelRig : Rig {
    PlayerPanel *panel = new PlayerPanel;

    PanelRig()
    {
        delete playerArea;
        playerArea = panel;
    }

    QAbstractButton *button(const char *name) const
    {
        return panel->findChild<QAbstractButton *>(QLatin1String(name));
    }

    RoundView round() const
    {
        const PlayList &list = window->playList();
        RoundView view;
        view.count = list.count();
        view.selected = list.SelectedEntry();
        view.played = [&list](int entry) { return list.RandomDone(entry); };
        for (int entry = 0; entry < list.count(); ++entry)
            view.unplayed += list.RandomDone(entry) ? 0 : 1;
        return view;
    }
};

} // namespace

class TestMainPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsFollowTheOrder_data();
    void stepsFollowTheOrder();
    void theMarkFollowsThePlayingEntry();
    void theCompactLabelIsMarkedWhileItsEntryPlays();
    void failuresStayInSightUntilTheListIsEdited();
    void volumeIsKeptPerUser_data();
    void volumeIsKeptPerUser();
    void muteKeepsTheLevel();
};

// Each step is N (Next) or P (Previous) on the player area; every outcome is checked
// against the pure choice made from the list as it stands before the step. Rows keep any
// random choice down to one candidate, so the draw cannot matter.
void TestMainPanel::stepsFollowTheOrder_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps");
    QTest::newRow("sequential: on to the end, back to the top") << 3 << false << false << 0 << "NNNPPP";
    QTest::newRow("sequential from the middle") << 3 << false << false << 1 << "PNN";
    QTest::newRow("repeat: next plays it again, previous goes above") << 3 << true << false << 1 << "NNPP";
    QTest::newRow("random: the other, back, then the round ends") << 2 << false << true << 0 << "NPN";
    QTest::newRow("random with one entry: next ends the round") << 1 << false << true << 0 << "N";
}

void TestMainPanel::stepsFollowTheOrder()
{
    QFETCH(int, entries);
    QFETCH(bool, repeat);
    QFETCH(bool, random);
    QFETCH(int, start);
    QFETCH(QString, steps);
    PanelRig rig;
    frmMain &w = rig.open();
    rig.addEntries(kThree.mid(0, entries));
    QVERIFY(rig.showAndActivate());
    rig.action("tbRepeat")->setChecked(repeat);
    rig.action("tbRandom")->setChecked(random);
    w.playList().select(start);
    rig.action("mnuPlay")->trigger();
    // WMP enables the area's buttons once a file is loaded; the fake player does not.
    rig.panel->setLoaded(true);
    const OrderModes modes{repeat, random};
    // The entries the random order played in this round, as the Previous step reads it.
    QList<int> roundPlayed;
    if (random)
        roundPlayed.append(w.playList().SelectedEntry());

    for (const QChar step : steps) {
        const RoundView before = rig.round();
        const QString loadedBefore = rig.player.fileName();
        const qsizetype loads = rig.player.loaded().size();
        OrderStep expected;
        if (step == QLatin1Char('N')) {
            QVERIFY(!random || before.unplayed <= 1);
            expected = nextEntry(modes, before, [] { return 0.0; });
            QTest::mouseClick(rig.button("next"), Qt::LeftButton);
        } else {
            expected = previousEntry(modes, before, roundPlayed);
            QTest::mouseClick(rig.button("previous"), Qt::LeftButton);
        }
        const QString at = QStringLiteral("step %1 of %2").arg(step).arg(steps);
        switch (expected.act) {
        case OrderStep::Act::PlayNext:
        case OrderStep::Act::PlayPicked:
        case OrderStep::Act::PlayBack:
            QVERIFY2(w.playList().SelectedEntry() == expected.entry, qPrintable(at));
            QVERIFY2(rig.player.fileName() == kThree.at(expected.entry), qPrintable(at));
            QVERIFY2(rig.player.loaded().size() == loads + 1, qPrintable(at));
            if (expected.act == OrderStep::Act::PlayPicked)
                roundPlayed.append(expected.entry);
            // Going back through the round takes the step off its history.
            if (expected.act == OrderStep::Act::PlayBack && roundPlayed.size() >= 2
                && roundPlayed.last() == before.selected && roundPlayed.at(roundPlayed.size() - 2) == expected.entry)
                roundPlayed.removeLast();
            break;
        case OrderStep::Act::Restart:
            QVERIFY2(rig.player.fileName() == kThree.at(before.selected), qPrintable(at));
            QVERIFY2(rig.player.loaded().size() == loads + 1, qPrintable(at));
            break;
        case OrderStep::Act::Stop:
            QVERIFY2(rig.player.fileName().isEmpty(), qPrintable(at));
            for (int entry = 0; entry < entries; ++entry)
                QVERIFY(!w.playList().RandomDone(entry));
            break;
        case OrderStep::Act::Refresh:
        case OrderStep::Act::Nothing:
            QVERIFY2(rig.player.fileName() == loadedBefore, qPrintable(at));
            QVERIFY2(rig.player.loaded().size() == loads, qPrintable(at));
            QVERIFY2(w.playList().SelectedEntry() == before.selected, qPrintable(at));
            break;
        }
    }
}

void TestMainPanel::theMarkFollowsThePlayingEntry()
{
    PanelRig rig;
    frmMain &w = rig.open();
    const QString playing = QStringLiteral("/b/z.mp3");
    rig.addEntries({playing, QStringLiteral("/a/a.mp3"), QStringLiteral("/c/m.mp3")});
    QVERIFY(rig.showAndActivate());
    auto *marker = qobject_cast<PlayingMarker *>(rig.list()->itemDelegate());
    QVERIFY(marker);
    QCOMPARE(marker->playingRow(), -1);
    w.playList().select(0);
    rig.action("mnuPlay")->trigger();
    QCOMPARE(rig.player.fileName(), playing);

    const auto marked = [&](int row) {
        QStyleOptionViewItem base;
        base.initFrom(rig.list());
        const QStyleOptionViewItem look = marker->styleFor(base, rig.list()->model()->index(row, 0));
        return look.font.bold() && !look.icon.isNull()
               && (look.features & QStyleOptionViewItem::HasDecoration);
    };
    // Every display mode sorts the names afresh; the mark stays on the file that plays.
    for (const int key : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F2}) {
        QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
        const int row = marker->playingRow();
        QVERIFY(row >= 0);
        QCOMPARE(w.playList().Path(row), playing);
        for (int other = 0; other < 3; ++other)
            QCOMPARE(marked(other), other == row);
    }
    QCOMPARE(w.playList().Path(marker->playingRow()), playing);
    QCOMPARE(rig.shownNames().indexOf(QStringLiteral("b/z.mp3")), marker->playingRow());

    // The selection moves elsewhere; the mark does not.
    const int elsewhere = marker->playingRow() == 0 ? 1 : 0;
    rig.clickRow(elsewhere);
    QCOMPARE(w.playList().SelectedEntry(), elsewhere);
    QVERIFY(marked(marker->playingRow()) && !marked(elsewhere));

    // Remove stops playback: no entry is left marked as playing.
    rig.action("mnuRemove")->trigger();
    QCOMPARE(w.playList().count(), 2);
    QVERIFY(rig.player.fileName().isEmpty());
    QCOMPARE(marker->playingRow(), -1);
    QVERIFY(!marked(0) && !marked(1));
}

void TestMainPanel::theCompactLabelIsMarkedWhileItsEntryPlays()
{
    PanelRig rig;
    frmMain &w = rig.open();
    frmSml &compact = w.compactWindow();
    const QString playing = QStringLiteral("/b/z.mp3");
    rig.addEntries({playing, QStringLiteral("/a/a.mp3"), QStringLiteral("/c/m.mp3")});
    QVERIFY(rig.showAndActivate());
    auto *marker = qobject_cast<PlayingMarker *>(rig.list()->itemDelegate());
    QVERIFY(marker);
    w.playList().select(0);
    QVERIFY(!compact.playingMark());
    rig.action("mnuPlay")->trigger();
    QCOMPARE(rig.player.fileName(), playing);
    QCOMPARE(compact.filePlaying(), w.playList().Display(w.playList().SelectedEntry()));
    QVERIFY(compact.playingMark());

    // Sorts under every display mode: the label's entry is still the one playing.
    for (const int key : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F2}) {
        QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
        QVERIFY(compact.playingMark());
        QCOMPARE(compact.filePlaying(), w.playList().Display(marker->playingRow()));
    }

    // Paused, the entry is still the list's playing one, and so is marked in both.
    rig.player.pause();
    QCOMPARE(rig.player.state(), PlayState::Paused);
    QVERIFY(compact.playingMark());

    // The label follows the selection when the commands are next brought up to date;
    // another entry there is not marked, and the playing one is again once it is back.
    const int elsewhere = marker->playingRow() == 0 ? 1 : 0;
    rig.clickRow(elsewhere);
    rig.player.play();
    QCOMPARE(compact.filePlaying(), w.playList().Display(elsewhere));
    QVERIFY(!compact.playingMark());
    rig.clickRow(marker->playingRow());
    rig.player.pause();
    QCOMPARE(compact.filePlaying(), w.playList().Display(marker->playingRow()));
    QVERIFY(compact.playingMark());

    rig.action("mnuStop")->trigger();
    QVERIFY(rig.player.fileName().isEmpty());
    QVERIFY(!compact.playingMark());
    QCOMPARE(marker->playingRow(), -1);
}

void TestMainPanel::failuresStayInSightUntilTheListIsEdited()
{
    PanelRig rig;
    frmMain &w = rig.open();
    const QString broken = QStringLiteral("/b/z.mp3");
    rig.addEntries({broken, QStringLiteral("/a/a.mp3"), QStringLiteral("/c/m.mp3")});
    QVERIFY(rig.showAndActivate());
    auto *marker = qobject_cast<PlayingMarker *>(rig.list()->itemDelegate());
    QVERIFY(marker);
    const auto rowOf = [&](const QString &path) { return w.playList().paths().indexOf(path); };
    const auto model = [&] { return rig.list()->model(); };

    rig.player.setUnplayable({broken});
    w.playList().select(0);
    rig.action("mnuPlay")->trigger();
    rig.player.end();
    // The list moved on; the broken entry keeps its mark, the next one plays.
    QCOMPARE(rig.player.fileName(), QStringLiteral("/a/a.mp3"));
    QVERIFY(marker->isFailed(model()->index(rowOf(broken), 0)));
    QVERIFY(!marker->isFailed(model()->index(rowOf(QStringLiteral("/a/a.mp3")), 0)));
    QStyleOptionViewItem base;
    base.initFrom(rig.list());
    QVERIFY(marker->styleFor(base, model()->index(rowOf(broken), 0)).font.strikeOut());
    rig.panel->addSkipped(QStringLiteral("z.mp3"), QStringLiteral("File not found"));

    // A sort is no edit: the mark moves with the entry.
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(rowOf(broken) != 0);
    QVERIFY(marker->isFailed(model()->index(rowOf(broken), 0)));
    QCOMPARE(rig.panel->skippedCount(), 1);

    // An added entry is: the marks and the count go.
    rig.addEntries({QStringLiteral("/d/new.mp3")});
    for (int row = 0; row < w.playList().count(); ++row)
        QVERIFY(!marker->isFailed(model()->index(row, 0)));
    QCOMPARE(rig.panel->skippedCount(), 0);
}

void TestMainPanel::volumeIsKeptPerUser_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("none yet") << QString() << 100;
    QTest::newRow("stored") << "35" << 35;
    QTest::newRow("silent") << "0" << 0;
    QTest::newRow("too loud") << "150" << 100;
    QTest::newRow("not a number") << "loud" << 100;
}

void TestMainPanel::volumeIsKeptPerUser()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    PanelRig rig;
    if (!stored.isNull())
        rig.settings.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("Volume"), stored);
    QSignalSpy heard(rig.panel, &PlayerPanel::volumeChanged);
    rig.open();
    QCOMPARE(rig.panel->volumePercent(), shown);
    // The player hears the stored volume as it hears the user's.
    if (shown != 100)
        QCOMPARE(heard.first().at(0).toInt(), shown);

    auto *slider = rig.panel->findChild<QSlider *>(QStringLiteral("volume"));
    QVERIFY(slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("Volume")),
             QString::number(100 - slider->singleStep()));

    // The next start of the window takes it up.
    PanelRig again;
    again.settings.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("Volume"),
                               rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("Volume")));
    again.open();
    QCOMPARE(again.panel->volumePercent(), 100 - slider->singleStep());
}

// Mute silences the player and keeps the level: unmuting, or moving the slider, gives it
// back; the level kept for the next start is never the silence.
void TestMainPanel::muteKeepsTheLevel()
{
    PanelRig rig;
    rig.open();
    rig.panel->chooseVolume(60);
    QSignalSpy heard(rig.panel, &PlayerPanel::volumeChanged);
    auto *mute = rig.panel->findChild<QToolButton *>(QStringLiteral("mute"));
    QVERIFY(mute && mute->isCheckable());
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(rig.panel->isMuted());
    QCOMPARE(rig.panel->volumePercent(), 0);
    QCOMPARE(rig.panel->volumeLevel(), 60);
    QCOMPARE(heard.last().at(0).toInt(), 0);
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("Volume")), QStringLiteral("60"));
    // The player (and through it the desktop's controls) hears the same volume.
    rig.panel->setVolumePercent(0);
    QVERIFY(rig.panel->isMuted());

    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(rig.panel->volumePercent(), 60);
    QCOMPARE(heard.last().at(0).toInt(), 60);

    QTest::mouseClick(mute, Qt::LeftButton);
    auto *slider = rig.panel->findChild<QSlider *>(QStringLiteral("volume"));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    QVERIFY(!rig.panel->isMuted());
    QCOMPARE(rig.panel->volumePercent(), 60 - slider->singleStep());

    // A volume chosen from outside (the desktop's controls) also ends a mute.
    rig.panel->setMuted(true);
    rig.panel->chooseVolume(40);
    QVERIFY(!rig.panel->isMuted());
    QCOMPARE(rig.panel->volumePercent(), 40);
}

QTEST_MAIN(TestMainPanel)
#include "tst_mainpanel.moc"
