/*
 * Shows the equalizer's switch, presets and band sliders, and applies each change to the sound at
 * once. m_current is the working copy: the handlers change it first and then call change, which
 * passes on the whole set and saves it when asked. showSettings goes the other way, from m_current
 * to the controls, with signals blocked so that its updates do not come back as user input.
 */
#include "windows/sound/frmequalizer.h"

#include "interfaces/settingsstore.h"
#include "logic/sound/equalizerpresets.h"
#include "logic/sound/soundsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kiro {

namespace {

// Rounds before choosing the sign: 2.6 gives "+3 dB", while -0.4 gives "0 dB" with no sign.
QString gainText(double db)
{
    const long rounded = std::lround(db);
    return rounded > 0 ? QStringLiteral("+%1 dB").arg(rounded) : QStringLiteral("%1 dB").arg(rounded);
}

} // namespace

// Keeps at most one window per pointer. Closing deletes the window and the QPointer then turns
// null, so the next call builds a new one. While a window is open it is only brought forward, and
// the context and owner passed in are not used.
frmEqualizer *frmEqualizer::Open(QPointer<frmEqualizer> &window, const EqualizerContext &context, QWidget *owner)
{
    if (!window) {
        window = new frmEqualizer(context, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frmEqualizer::frmEqualizer(const EqualizerContext &context, QWidget *owner)
    : QDialog(owner)
    , m_settings(context.settings)
    , m_sound(context.sound)
    , m_current(context.sound.equalizer())
{
    setObjectName(QStringLiteral("frmEqualizer"));
    setWindowTitle(QStringLiteral("Equalizer"));

    m_on = new QCheckBox(QStringLiteral("&On"), this);
    m_on->setObjectName(QStringLiteral("chkOn"));
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("cboPreset"));
    m_preset->addItems(equalizerpresets::names());
    // Shown while no entry is selected, that is at index -1.
    m_preset->setPlaceholderText(QStringLiteral("Custom"));
    auto *presetLabel = new QLabel(QStringLiteral("&Preset:"), this);
    presetLabel->setBuddy(m_preset);

    auto *top = new QHBoxLayout;
    top->addWidget(m_on);
    top->addStretch();
    top->addWidget(presetLabel);
    top->addWidget(m_preset);

    auto *bands = new QGridLayout;
    const QStringList labels = equalizerpresets::bandLabels();
    for (int band = 0; band < EqualizerSettings::kBands; ++band) {
        auto *slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QStringLiteral("sldBand%1").arg(band));
        slider->setRange(int(soundsettings::kBandMinDb), int(soundsettings::kBandMaxDb));
        slider->setPageStep(3);
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->setTickInterval(6);
        slider->setMinimumHeight(160);
        slider->setAccessibleName(labels.at(band));
        auto *value = new QLabel(this);
        value->setAlignment(Qt::AlignCenter);
        auto *frequency = new QLabel(labels.at(band), this);
        frequency->setObjectName(QStringLiteral("lblBand%1").arg(band));
        frequency->setAlignment(Qt::AlignCenter);
        bands->addWidget(value, 0, band);
        bands->addWidget(slider, 1, band, Qt::AlignHCenter);
        bands->addWidget(frequency, 2, band);
        m_sliders[size_t(band)] = slider;
        m_values[size_t(band)] = value;
        // The band is captured by value because the loop variable is gone when the signal arrives.
        // These connections exist before showSettings runs, which is why it blocks each slider.
        connect(slider, &QSlider::valueChanged, this, [this, band](int db) { bandMoved(band, db); });
        // A drag is stored once, when it ends.
        connect(slider, &QSlider::sliderReleased, this, [this] { change(true); });
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bands);
    layout->addWidget(buttons);

    showSettings();
    connect(m_on, &QCheckBox::toggled, this, [this](bool on) {
        m_current.on = on;
        change(true);
    });
    connect(m_preset, &QComboBox::activated, this, &frmEqualizer::presetChosen);
}

void frmEqualizer::showSettings()
{
    const QSignalBlocker blockOn(m_on);
    m_on->setChecked(m_current.on);
    for (int band = 0; band < EqualizerSettings::kBands; ++band) {
        const QSignalBlocker block(m_sliders[size_t(band)]);
        m_sliders[size_t(band)]->setValue(int(std::lround(m_current.bandsDb[size_t(band)])));
        m_values[size_t(band)]->setText(gainText(m_current.bandsDb[size_t(band)]));
    }
    m_preset->setCurrentIndex(equalizerpresets::matching(m_current.bandsDb));
}

void frmEqualizer::bandMoved(int band, int db)
{
    m_current.bandsDb[size_t(band)] = db;
    m_values[size_t(band)]->setText(gainText(db));
    m_preset->setCurrentIndex(equalizerpresets::matching(m_current.bandsDb));
    // During a drag the slider is down, so the sound follows without saving, and sliderReleased
    // saves at the end. Steps by keyboard or wheel have no release and are saved right away.
    change(!m_sliders[size_t(band)]->isSliderDown());
}

void frmEqualizer::presetChosen(int index)
{
    m_current.bandsDb = equalizerpresets::bands(index);
    // Moves all the sliders silently, so the sound is set and saved once below and not once per
    // band.
    showSettings();
    change(true);
}

void frmEqualizer::change(bool store)
{
    m_sound.setEqualizer(m_current);
    if (store)
        soundsettings::saveEqualizer(m_settings, m_current);
}

} // namespace kiro
