#pragma once

#include "interfaces/soundshaping.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace kiro {

class SettingsStore;

// What the equalizer window works with. The references must outlive it.
struct EqualizerContext {
    SettingsStore &settings;
    SoundShaping &sound;
};

// The equalizer window: an on/off check `chkOn`, the presets in `cboPreset` (empty,
// showing "Custom", when the bands match none), and a vertical slider per band
// (`sldBand0` ... `sldBand9`, -12 to +12 dB in 1 dB steps) with its frequency below and
// its gain above. It starts from the chain's settings. Every change is heard at once;
// it is stored when it is complete (a slider dragged is stored when let go).
class frmEqualizer : public QDialog {
    Q_OBJECT
public:
    // The window in `window`, made when there is none (deleted when closed), shown and
    // brought to the front.
    static frmEqualizer *Open(QPointer<frmEqualizer> &window, const EqualizerContext &context, QWidget *owner);

    frmEqualizer(const EqualizerContext &context, QWidget *owner);

private:
    void showSettings();
    void bandMoved(int band, int db);
    void presetChosen(int index);
    void change(bool store);

    SettingsStore &m_settings;
    SoundShaping &m_sound;
    EqualizerSettings m_current;
    QCheckBox *m_on = nullptr;
    QComboBox *m_preset = nullptr;
    std::array<QSlider *, EqualizerSettings::kBands> m_sliders{};
    std::array<QLabel *, EqualizerSettings::kBands> m_values{};
};

} // namespace kiro
