// The main window's sound commands: the ReplayGain submenu and the equalizer window, as
// the user reaches them, what they hand to the sound chain and what they store.
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/sound/frmequalizer.h"

#include <QMenu>

using namespace kiro;
using kiro::test::Rig;
using Mode = ReplayGainSettings::Mode;
using Stored = QMap<QString, QString>;

// Makes the settings type known to QVariant, which the columns of a data table need before
// addColumn and QFETCH can carry it. The macro has to stand outside any namespace and before its
// first use. Stored needs no such line, as Qt registers a QMap of strings by itself.
Q_DECLARE_METATYPE(kiro::ReplayGainSettings)

class TestMainSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshStartOffersTheDefaults();
    void storedSettingsHoldFromTheStart_data();
    void storedSettingsHoldFromTheStart();
    void menuChangesAreHeardAndKept_data();
    void menuChangesAreHeardAndKept();
    void ctrlEOpensOneEqualizerWindow();
};

void TestMainSound::freshStartOffersTheDefaults()
{
    // Nothing is stored before open(), so the checks below see the built-in defaults: Track, 0 dB
    // and the clipping guard on.
    Rig rig;
    rig.open();
    QCOMPARE(rig.action("mnuReplayGain")->text(), QStringLiteral("ReplayGain"));
    QCOMPARE(rig.action("mnuReplayGainOff")->text(), QStringLiteral("Off"));
    QCOMPARE(rig.action("mnuReplayGainTrack")->text(), QStringLiteral("Track"));
    QCOMPARE(rig.action("mnuReplayGainAlbum")->text(), QStringLiteral("Album"));
    QCOMPARE(rig.action("mnuPreventClipping")->text(), QStringLiteral("Prevent clipping"));
    QCOMPARE(rig.action("mnuEqualizer")->text(), QStringLiteral("Equalizer..."));
    QVERIFY(rig.action("mnuReplayGainTrack")->isChecked());
    QVERIFY(!rig.action("mnuReplayGainOff")->isChecked());
    QVERIFY(rig.action("mnuPreamp0")->isChecked());
    QVERIFY(rig.action("mnuPreventClipping")->isChecked());
    // The pre-amplification runs from +15 to -15 dB.
    const QList<QAction *> steps = rig.window->findChild<QMenu *>("mnuPreampMenu")->actions();
    QCOMPARE(steps.first()->text(), QStringLiteral("+15 dB"));
    QCOMPARE(steps.last()->text(), QStringLiteral("-15 dB"));
    // The chain gets the settings at start, before anything plays; nothing is stored.
    QCOMPARE(rig.sound.replayGainCalls, (QList<ReplayGainSettings>{ReplayGainSettings()}));
    // Comparing the whole list of calls also checks their number: one call with the default
    // settings, not a repeat or a correction after it.
    QCOMPARE(rig.sound.equalizerCalls, (QList<EqualizerSettings>{EqualizerSettings()}));
    QVERIFY(rig.settings.writes.isEmpty());

    // Ctrl+E belongs to the equalizer alone, in the main window and the compact window.
    const QKeySequence ctrlE(Qt::CTRL | Qt::Key_E);
    QList<QAction *> actions = rig.window->findChildren<QAction *>();
    actions += rig.window->compactWindow().findChildren<QAction *>();
    QStringList holders;
    for (QAction *action : actions) {
        if (action->shortcuts().contains(ctrlE))
            holders.append(action->objectName());
    }
    // Comparing the full list catches a second holder in either window as well as a missing one.
    QCOMPARE(holders, QStringList{"mnuEqualizer"});
}

void TestMainSound::storedSettingsHoldFromTheStart_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<ReplayGainSettings>("settings");
    QTest::addColumn<QString>("checkedMode");
    QTest::addColumn<QString>("checkedStep"); // empty: none

    QTest::newRow("album, -6, no clipping guard")
        << Stored{{"ReplayGainMode", "Album"}, {"ReplayGainPreamp", "-6"}, {"ReplayGainPreventClipping", "False"}}
        << ReplayGainSettings{Mode::Album, -6.0, false} << "mnuReplayGainAlbum" << "mnuPreamp-6";
    // 1.5 dB is a valid value with no menu item of its own, so no step may be checked. The
    // clipping key is left out, and the expected true is its default.
    QTest::newRow("off, between the steps")
        << Stored{{"ReplayGainMode", "Off"}, {"ReplayGainPreamp", "1.5"}}
        << ReplayGainSettings{Mode::Off, 1.5, true} << "mnuReplayGainOff" << "";
    // Each of the three values is unusable in its own way: an unknown mode, a number beyond the
    // +15 to -15 range and a text that is no truth value. The defaults are expected for all three,
    // so 99 is not cut down to 15.
    QTest::newRow("damaged values")
        << Stored{{"ReplayGainMode", "Loud"}, {"ReplayGainPreamp", "99"}, {"ReplayGainPreventClipping", "x"}}
        << ReplayGainSettings() << "mnuReplayGainTrack" << "mnuPreamp0";
}

void TestMainSound::storedSettingsHoldFromTheStart()
{
    QFETCH(Stored, stored);
    QFETCH(ReplayGainSettings, settings);
    QFETCH(QString, checkedMode);
    QFETCH(QString, checkedStep);

    Rig rig;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        rig.settings.SaveSetting("Kiro", it.key(), it.value());
    // The equalizer settings are the same for each row and must come through whatever the
    // ReplayGain values are. The bands are stored as one text, ten numbers with spaces between
    // them. All of this has to be stored before open(), because the settings are handed over at
    // start.
    rig.settings.SaveSetting("Kiro", "EqualizerOn", "True");
    rig.settings.SaveSetting("Kiro", "EqualizerBands", "1 2 3 4 5 6 7 8 9 10");
    rig.open();
    QCOMPARE(rig.sound.replayGain(), settings);
    QCOMPARE(rig.sound.equalizer(), (EqualizerSettings{true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));
    QVERIFY(rig.action(qPrintable(checkedMode))->isChecked());
    QCOMPARE(rig.action("mnuPreventClipping")->isChecked(), settings.preventClipping);
    // The search starts on the first item and moves only to a checked one. With 1.5 dB stored
    // nothing is checked, so step stays on an unchecked +15 dB and the last comparison turns that
    // into an empty name, as the row expects.
    QAction *step = rig.window->findChild<QMenu *>("mnuPreampMenu")->actions().value(0);
    for (QAction *each : rig.window->findChild<QMenu *>("mnuPreampMenu")->actions()) {
        if (each->isChecked())
            step = each;
    }
    QCOMPARE(step->isChecked() ? step->objectName() : QString(), checkedStep);
}

void TestMainSound::menuChangesAreHeardAndKept_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<ReplayGainSettings>("settings");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Each row starts from the defaults and uses one menu item, so its expected settings differ
    // from Track, 0 dB, true in a single field. The key and text are what that change must leave
    // in the settings store.
    QTest::newRow("Off") << "mnuReplayGainOff" << ReplayGainSettings{Mode::Off, 0.0, true} << "ReplayGainMode"
                         << "Off";
    QTest::newRow("Album") << "mnuReplayGainAlbum" << ReplayGainSettings{Mode::Album, 0.0, true}
                           << "ReplayGainMode" << "Album";
    QTest::newRow("+6 dB") << "mnuPreamp6" << ReplayGainSettings{Mode::Track, 6.0, true} << "ReplayGainPreamp"
                           << "6";
    QTest::newRow("-15 dB") << "mnuPreamp-15" << ReplayGainSettings{Mode::Track, -15.0, true}
                            << "ReplayGainPreamp" << "-15";
    // The item starts checked, so triggering it switches the guard off: false in the chain,
    // "False" in the store.
    QTest::newRow("Prevent clipping") << "mnuPreventClipping" << ReplayGainSettings{Mode::Track, 0.0, false}
                                      << "ReplayGainPreventClipping" << "False";
}

void TestMainSound::menuChangesAreHeardAndKept()
{
    QFETCH(QString, item);
    QFETCH(ReplayGainSettings, settings);
    QFETCH(QString, key);
    QFETCH(QString, text);

    Rig rig;
    rig.open();
    rig.action(qPrintable(item))->trigger();
    QCOMPARE(rig.sound.replayGain(), settings);
    QCOMPARE(rig.settings.kiro(key), text);
    // The mode and step items end up checked. The clipping item is a switch that was on, so for it
    // both sides of the comparison must be false.
    QVERIFY(rig.action(qPrintable(item))->isChecked() == (item != "mnuPreventClipping"));

    // The next start finds it as it was left.
    rig.window.reset();
    // A fresh fake forgets what the first window sent, so the settings seen after the second
    // open() can only come from the store, which the rig keeps. The window is destroyed first and
    // so never meets the new fake.
    rig.sound = test::FakeSoundShaping();
    rig.open();
    QCOMPARE(rig.sound.replayGain(), settings);
    QVERIFY(rig.action(qPrintable(item))->isChecked() == (item != "mnuPreventClipping"));
}

void TestMainSound::ctrlEOpensOneEqualizerWindow()
{
    Rig rig;
    frmMain &w = rig.open();
    // Qt delivers a shortcut only in an active window, so the key press has to wait for this.
    QVERIFY(rig.showAndActivate());
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    frmEqualizer *equalizer = w.findChild<frmEqualizer *>();
    QVERIFY(equalizer && equalizer->isVisible());
    // A modal window would block the main window, and the second half of the test needs to go back
    // there.
    QVERIFY(!equalizer->isModal());
    QCOMPARE(equalizer->windowTitle(), QStringLiteral("Equalizer"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    rig.action("mnuEqualizer")->trigger();
    // findChildren counts hidden windows too, so a second equalizer window would show up here even
    // if it were not visible.
    QCOMPARE(w.findChildren<frmEqualizer *>().size(), 1);
    QVERIFY(equalizer->isVisible());
}

QTEST_MAIN(TestMainSound)
#include "tst_mainsound.moc"
