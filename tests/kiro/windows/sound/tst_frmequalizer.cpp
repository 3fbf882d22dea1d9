// The equalizer window as the user works it: its sliders, presets and on/off check go
// to the sound chain at once and into the settings store.
#include "fakes/fakesettingsstore.h"
#include "fakes/fakesoundshaping.h"
#include "windows/sound/frmequalizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

using namespace kiro;
using kiro::test::FakeSettingsStore;
using kiro::test::FakeSoundShaping;
using Bands = EqualizerSettings::Bands;

// Each test sets up the fake sound chain first, opens the window on it, works the widgets and then
// compares the chain with the store. Nothing is shared between tests, as each creates its own
// Window.
class TestFrmEqualizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheChainsSettings();
    void sliderIsHeardAtOnceAndStoredWhenLetGo();
    void presetSetsEveryBand_data();
    void presetSetsEveryBand();
    void onCheckSwitchesTheEqualizer();

private:
    // Bundles one equalizer window with the fakes it works on, so that a test starts from an empty
    // store.
    struct Window {
        FakeSettingsStore store;
        FakeSoundShaping sound;
        // Becomes null by itself if the window is deleted elsewhere, which keeps the delete in the
        // destructor harmless.
        QPointer<frmEqualizer> window;
        // The destructor body runs before the members are destroyed, so the window goes while
        // store and sound still exist.
        ~Window() { delete window; }
        // Open() fills in the pointer it is given. The lookups below use that pointer, so they
        // need open() to have been called.
        frmEqualizer &open() { return *frmEqualizer::Open(window, {store, sound}, nullptr); }
        QSlider *slider(int band) const
        {
            return window->findChild<QSlider *>(QStringLiteral("sldBand%1").arg(band));
        }
        QComboBox *preset() const { return window->findChild<QComboBox *>("cboPreset"); }
        QCheckBox *on() const { return window->findChild<QCheckBox *>("chkOn"); }
    };
};

void TestFrmEqualizer::showsTheChainsSettings()
{
    Window w;
    w.sound.setEqualizer({true, Bands{5, 4, 3, 1, -1, -1, 1, 3, 4, 5}});
    // The fake records the setup call above as well, so the list is emptied to leave only calls
    // made by the window.
    w.sound.equalizerCalls.clear();
    w.open();
    QVERIFY(w.on()->isChecked());
    // The preset name is found by comparing the band values, since the chain was given numbers and
    // no name.
    QCOMPARE(w.preset()->currentText(), QStringLiteral("Rock"));
    const QStringList frequencies{"29 Hz", "59 Hz", "119 Hz", "237 Hz", "474 Hz",
                                  "947 Hz", "1.9 kHz", "3.8 kHz", "7.5 kHz", "15 kHz"};
    for (int band = 0; band < EqualizerSettings::kBands; ++band) {
        QSlider *slider = w.slider(band);
        QVERIFY(slider);
        QCOMPARE(slider->orientation(), Qt::Vertical);
        QCOMPARE(slider->minimum(), -12);
        QCOMPARE(slider->maximum(), 12);
        QCOMPARE(w.window->findChild<QLabel *>(QStringLiteral("lblBand%1").arg(band))->text(),
                 frequencies.at(band));
    }
    QCOMPARE(w.slider(0)->value(), 5);
    QCOMPARE(w.slider(4)->value(), -1);
    // Opening changes nothing.
    QVERIFY(w.sound.equalizerCalls.isEmpty());
    // Setting the sliders, the preset and the check box on opening must not be taken for user
    // changes and sent back.
    QVERIFY(w.store.writes.isEmpty());
}

void TestFrmEqualizer::sliderIsHeardAtOnceAndStoredWhenLetGo()
{
    Window w;
    // Bands{} is ten zeros, which matches the preset "Flat".
    w.sound.setEqualizer({true, Bands{}});
    w.open();
    QCOMPARE(w.preset()->currentText(), QStringLiteral("Flat"));

    // From the keyboard every step is a complete change.
    w.slider(2)->setFocus();
    QTest::keyClick(w.slider(2), Qt::Key_Up);
    QCOMPARE(w.sound.equalizer().bandsDb[2], 1.0);
    // All ten bands are stored together in one string, lowest band first.
    QCOMPARE(w.store.kiro("EqualizerBands"), QStringLiteral("0 0 1 0 0 0 0 0 0 0"));
    // One changed band fits no preset, so the box has no selection and shows no text.
    QCOMPARE(w.preset()->currentIndex(), -1);
    QCOMPARE(w.preset()->currentText(), QString());

    // A drag is heard all the way and stored once, when let go.
    const qsizetype writes = w.store.writes.size();
    w.slider(9)->setSliderDown(true);
    w.slider(9)->setValue(-7);
    w.slider(9)->setValue(-12);
    QCOMPARE(w.sound.equalizer().bandsDb[9], -12.0);
    // The chain already has -12, but the number of writes is unchanged: while the slider is held
    // down, nothing is stored.
    QCOMPARE(w.store.writes.size(), writes);
    w.slider(9)->setSliderDown(false);
    QCOMPARE(w.store.kiro("EqualizerBands"), QStringLiteral("0 0 1 0 0 0 0 0 0 -12"));
    QCOMPARE(w.store.kiro("EqualizerOn"), QStringLiteral("True"));
}

void TestFrmEqualizer::presetSetsEveryBand_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bands>("bands");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Bass boost") << "Bass boost" << Bands{7, 6, 5, 3, 1, 0, 0, 0, 0, 0} << "7 6 5 3 1 0 0 0 0 0";
    QTest::newRow("Flat") << "Flat" << Bands{} << "0 0 0 0 0 0 0 0 0 0";
}

// The window starts with every band at 1, which matches no preset, so the box begins without a
// selection.
void TestFrmEqualizer::presetSetsEveryBand()
{
    QFETCH(QString, name);
    QFETCH(Bands, bands);
    QFETCH(QString, stored);

    Window w;
    w.sound.setEqualizer({false, Bands{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
    w.open();
    const int index = w.preset()->findText(name);
    QVERIFY(index >= 0);
    w.preset()->setFocus();
    // From "Custom", the first step down picks the first preset; walk on to the one wanted.
    for (int step = 0; step <= index; ++step)
        QTest::keyClick(w.preset(), Qt::Key_Down);
    QCOMPARE(w.preset()->currentText(), name);
    // Choosing a preset sets the bands but does not switch on an equalizer that was off.
    QCOMPARE(w.sound.equalizer(), (EqualizerSettings{false, bands}));
    QCOMPARE(w.store.kiro("EqualizerBands"), stored);
    for (int band = 0; band < EqualizerSettings::kBands; ++band)
        QCOMPARE(w.slider(band)->value(), int(bands[size_t(band)]));
}

// The check box turns the equalizer on and off without touching the bands, so the single -12 must
// survive both clicks.
void TestFrmEqualizer::onCheckSwitchesTheEqualizer()
{
    Window w;
    w.sound.setEqualizer({false, Bands{0, 0, 0, 0, 0, -12, 0, 0, 0, 0}});
    w.open();
    QVERIFY(!w.on()->isChecked());
    w.on()->click();
    QCOMPARE(w.sound.equalizer(), (EqualizerSettings{true, Bands{0, 0, 0, 0, 0, -12, 0, 0, 0, 0}}));
    QCOMPARE(w.store.kiro("EqualizerOn"), QStringLiteral("True"));
    w.on()->click();
    QVERIFY(!w.sound.equalizer().on);
    QCOMPARE(w.store.kiro("EqualizerOn"), QStringLiteral("False"));
    // The bands are in the store although no slider was moved, so switching writes them along with
    // the on/off state.
    QCOMPARE(w.store.kiro("EqualizerBands"), QStringLiteral("0 0 0 0 0 -12 0 0 0 0"));
}

QTEST_MAIN(TestFrmEqualizer)
#include "tst_frmequalizer.moc"
