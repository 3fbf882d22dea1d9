#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kiro::test {

// Files the real engine can play whose length is known to the sample, written on the spot
// so no test depends on a fixture for its timing.

// Samples per second of the files below.
constexpr quint32 kSilentWavRate = 8000;

constexpr quint32 silentWavSamples(double seconds)
{
    return quint32(seconds * kSilentWavRate);
}

// Silent 8-bit mono PCM at 8 kHz, `samples` samples long.
inline bool writeSilentWav(const QString &path, quint32 samples)
{
    QByteArray data;
    const auto u32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char(v >> (8 * i)));
    };
    const auto u16 = [&data](quint16 v) {
        data.append(char(v));
        data.append(char(v >> 8));
    };
    data.append("RIFF");
    u32(36 + samples);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(kSilentWavRate); // sample rate
    u32(kSilentWavRate); // bytes per second
    u16(1);              // block align
    u16(8);              // bits per sample
    data.append("data");
    u32(samples);
    data.append(QByteArray(int(samples), char(0x80)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace kiro::test
