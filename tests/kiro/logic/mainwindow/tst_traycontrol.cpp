// The "Show in tray" option and the tray icon's menu, click and tooltip, over a fake tray.
#include "fakes/fakemediaplayer.h"
#include "fakes/fakesettingsstore.h"
#include "fakes/faketrayicon.h"
#include "fakes/recordingmessageboxes.h"
#include "fakes/recordingplaybackview.h"
#include "logic/mainwindow/traycontrol.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

// Three entries, the list, the scripted player and the tray, wired as the window wires them.
struct Rig {
    Rig()
    {
        list.appendPaths({QStringLiteral("/m/one.mp3"), QStringLiteral("/m/two.mp3"), QStringLiteral("/m/three.mp3")});
        // Playback learns of the player's state through this connection; without it a reported
        // state would not reach it.
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
    }
    // Starts the entry at a zero-based row. The player is scripted, so its change to Playing is
    // reported by hand, after the start.
    void playFrom(int row)
    {
        list.select(row);
        playback.StartPlaying(true);
        player.report(PlayState::Playing);
    }

    // Members are built from top to bottom and destroyed in reverse. The control comes last
    // because it holds on to the tray, commands, settings and messages, and its callbacks change
    // the two counters.
    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    PlayerCommands commands{list, playback, player};
    FakeSettingsStore settings;
    RecordingMessageBoxes messages;
    FakeTrayIcon tray;
    int toggles = 0;
    int exits = 0;
    // The callbacks go by position, show or hide first and exit second. Swapping them would
    // compile, but the click and Exit tests would then count on the wrong side.
    TrayControl control{&tray, commands, settings, messages,
                        {[this] { ++toggles; }, [this] { ++exits; }}};
};

const QString kSection = QStringLiteral("Kiro");
const QString kKey = QStringLiteral("ShowInTray");

} // namespace

// Lets the nested enum serve as a column type in the menu table; the macro must stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(kiro::TrayIcon::Command)

class TestTrayControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolTipText_data();
    void toolTipText();
    void menuCarriesOutTheCommands_data();
    void menuCarriesOutTheCommands();
    void clickShowsOrHides();
    void optionIsStoredAndShowsTheIcon();
    void noTrayRefusesTheOption_data();
    void noTrayRefusesTheOption();
    void restoreFromTheStore_data();
    void restoreFromTheStore();
    void toolTipFollowsTheLoadedFile();
};

void TestTrayControl::toolTipText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing loaded") << QString() << QStringLiteral("Tonvella");
    // The folder is left out of the tooltip, even when its name contains a space.
    QTest::newRow("a file") << QStringLiteral("/m/Some Band/two.mp3") << QStringLiteral("Tonvella - two.mp3");
}

void TestTrayControl::toolTipText()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    PlayerStatus status;
    status.path = path;
    QCOMPARE(trayToolTip(status), text);
}

void TestTrayControl::menuCarriesOutTheCommands_data()
{
    // The command is the input; the other three columns describe the state after it, starting from
    // row 1 of three so that both neighbours exist.
    QTest::addColumn<TrayIcon::Command>("command");
    QTest::addColumn<QString>("loaded");   // the player's file afterwards
    QTest::addColumn<PlayerStatus::Playing>("playing");
    QTest::addColumn<int>("exits");

    // Each starts with the second entry playing.
    QTest::newRow("Play/Pause pauses") << TrayIcon::Command::PlayPause << QStringLiteral("/m/two.mp3")
                                       << PlayerStatus::Playing::Paused << 0;
    QTest::newRow("Previous") << TrayIcon::Command::Previous << QStringLiteral("/m/one.mp3")
                              << PlayerStatus::Playing::Playing << 0;
    QTest::newRow("Next") << TrayIcon::Command::Next << QStringLiteral("/m/three.mp3")
                          << PlayerStatus::Playing::Playing << 0;
    // Stop unloads the file as well, so the player's name is expected to be empty, unlike after a
    // pause.
    QTest::newRow("Stop") << TrayIcon::Command::Stop << QString() << PlayerStatus::Playing::Stopped << 0;
    QTest::newRow("Exit closes, playback untouched")
        << TrayIcon::Command::Exit << QStringLiteral("/m/two.mp3") << PlayerStatus::Playing::Playing << 1;
}

void TestTrayControl::menuCarriesOutTheCommands()
{
    QFETCH(TrayIcon::Command, command);
    QFETCH(QString, loaded);
    QFETCH(PlayerStatus::Playing, playing);
    QFETCH(int, exits);

    Rig rig;
    // The option is switched on first, as a user reaches the menu through a visible icon.
    QVERIFY(rig.control.setOption(true));
    rig.playFrom(1);
    rig.tray.choose(command);
    QCOMPARE(rig.player.fileName(), loaded);
    QCOMPARE(rig.commands.status().playing, playing);
    QCOMPARE(rig.exits, exits);
    // No menu command may show or hide the window; that belongs to the click.
    QCOMPARE(rig.toggles, 0);
}

void TestTrayControl::clickShowsOrHides()
{
    Rig rig;
    QVERIFY(rig.control.setOption(true));
    rig.tray.click();
    rig.tray.click();
    // Two clicks make two calls of the same callback: the control passes the click on and leaves
    // it to the window to decide between showing and hiding.
    QCOMPARE(rig.toggles, 2);
    QCOMPARE(rig.exits, 0);
}

void TestTrayControl::optionIsStoredAndShowsTheIcon()
{
    Rig rig;
    // The store starts without the setting, so the value found below was written by setOption().
    QVERIFY(!rig.settings.HasSetting(kSection, kKey));
    QVERIFY(rig.control.setOption(true));
    QVERIFY(rig.tray.shown);
    QVERIFY(rig.control.isOn());
    QCOMPARE(rig.settings.GetSetting(kSection, kKey), QStringLiteral("True"));
    // The result is the option's state after the call, not a sign of success, so false is the
    // right answer to switching it off.
    QVERIFY(!rig.control.setOption(false));
    QVERIFY(!rig.tray.shown);
    QCOMPARE(rig.settings.GetSetting(kSection, kKey), QStringLiteral("False"));
    QVERIFY(rig.messages.boxes.isEmpty());
}

void TestTrayControl::noTrayRefusesTheOption_data()
{
    QTest::addColumn<bool>("nullTray");
    QTest::newRow("the desktop has no tray") << false;
    QTest::newRow("no tray given at all") << true;
}

void TestTrayControl::noTrayRefusesTheOption()
{
    QFETCH(bool, nullTray);
    Rig rig;
    rig.tray.available = false;
    // Built for both rows but used in one. It shares the rig's settings and messages, so the
    // checks below hold for either control; its callbacks stay empty because nothing here calls
    // them.
    TrayControl none(nullptr, rig.commands, rig.settings, rig.messages, {});
    TrayControl &control = nullTray ? none : rig.control;
    QVERIFY(!control.setOption(true));
    QVERIFY(!control.isOn());
    QVERIFY(!rig.tray.shown);
    // A refused option must not be stored, or the store would say on while the control is off.
    QVERIFY(!rig.settings.HasSetting(kSection, kKey));
    // One box per refused request, the explanation the user gets for an option that stays off.
    QCOMPARE(rig.messages.boxes.size(), 1);
    const RecordingMessageBoxes::Box &box = rig.messages.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Tonvella"));
    QCOMPARE(box.text, QStringLiteral("The desktop has no system tray, so the player cannot show in it."));
    QCOMPARE(box.buttons, MessageBoxes::Buttons::Ok);
}

void TestTrayControl::restoreFromTheStore_data()
{
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent: off by default") << QString() << true << false;
    QTest::newRow("True") << QStringLiteral("True") << true << true;
    QTest::newRow("False") << QStringLiteral("False") << true << false;
    // A value that is not a boolean falls back to off without a message.
    QTest::newRow("not a boolean") << QStringLiteral("yes") << true << false;
    // Restoring differs from setting the option: there is no box, and the stored True survives, so
    // the icon can return once the desktop has a tray.
    QTest::newRow("True without a tray: off, quietly, the value kept") << QStringLiteral("True") << false << false;
}

void TestTrayControl::restoreFromTheStore()
{
    QFETCH(QString, stored);
    QFETCH(bool, available);
    QFETCH(bool, shown);
    Rig rig;
    rig.tray.available = available;
    if (!stored.isEmpty())
        rig.settings.SaveSetting(kSection, kKey, stored);
    // Saving the starting value is not what is tested, so the log of writes is emptied; an entry
    // found afterwards could only come from restore().
    rig.settings.writes.clear();
    QCOMPARE(rig.control.restore(), shown);
    QCOMPARE(rig.tray.shown, shown);
    QVERIFY(rig.settings.writes.isEmpty());
    QVERIFY(rig.messages.boxes.isEmpty());
    // Nothing is loaded at this point, so the tooltip is the bare name. It is compared only for a
    // shown icon.
    if (shown)
        QCOMPARE(rig.tray.toolTip, QStringLiteral("Tonvella"));
}

void TestTrayControl::toolTipFollowsTheLoadedFile()
{
    Rig rig;
    QVERIFY(rig.control.setOption(true));
    QCOMPARE(rig.tray.toolTip, QStringLiteral("Tonvella"));
    rig.playFrom(0);
    // This waits with the event loop running until the text matches, so the update need not happen
    // within the call that started the file.
    QTRY_COMPARE(rig.tray.toolTip, QStringLiteral("Tonvella - one.mp3"));
    rig.tray.choose(TrayIcon::Command::Next);
    QTRY_COMPARE(rig.tray.toolTip, QStringLiteral("Tonvella - two.mp3"));
    rig.tray.choose(TrayIcon::Command::Stop);
    QTRY_COMPARE(rig.tray.toolTip, QStringLiteral("Tonvella"));
    // Hidden, the icon is not kept up to date; shown again, it is at once.
    QVERIFY(!rig.control.setOption(false));
    rig.playFrom(2);
    // The wait gives a late update time to arrive; without it the comparison could pass simply
    // because it came too early.
    QTest::qWait(20);
    QCOMPARE(rig.tray.toolTip, QStringLiteral("Tonvella"));
    QVERIFY(rig.control.setOption(true));
    // A plain comparison on purpose: the new text has to be there when setOption() returns, with
    // no help from the event loop.
    QCOMPARE(rig.tray.toolTip, QStringLiteral("Tonvella - three.mp3"));
}

QTEST_MAIN(TestTrayControl)

#include "tst_traycontrol.moc"
