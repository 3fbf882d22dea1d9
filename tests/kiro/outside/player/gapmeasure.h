#pragma once

// Measures how a capture of files played one after the other matches the signal they were
// cut from: where each piece landed, and what the joins added, lost or broke. Shared by the
// gapless tests and bench/kiro-gapbench. Qt Core and the standard library only.

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kiro::test {

// One channel of audio as floats in -1..1.
using Mono = std::vector<float>;

// The first channel of a raw capture (32-bit float little-endian, interleaved, `channels`
// channels); empty when the file cannot be read.
inline Mono readCaptureChannel(const QString &path, int channels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype frames = bytes.size() / (4 * channels);
    Mono out(size_t(frames), 0.0f);
    for (qsizetype i = 0; i < frames; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + i * 4 * channels);
        std::memcpy(&out[size_t(i)], &bits, sizeof(float));
    }
    return out;
}

// The first channel of a canonical 16-bit PCM WAV file (as sox writes it), scaled the way
// GStreamer's audioconvert turns 16-bit samples into floats (x / 32768, exact in float).
// `channels` receives the file's channel count. Empty when it is no such file.
inline Mono readWav16Channel(const QString &path, int *channels = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return {};
    int count = 0;
    int bits = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        const char *body = bytes.constData() + at + 8;
        if (id == "fmt ") {
            count = qFromLittleEndian<quint16>(body + 2);
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && count > 0 && bits == 16) {
            const qsizetype frames = std::min(size, bytes.size() - at - 8) / (2 * count);
            Mono out(static_cast<size_t>(frames));
            for (qsizetype i = 0; i < frames; ++i)
                out[size_t(i)] = float(qFromLittleEndian<qint16>(body + i * 2 * count)) / 32768.0f;
            if (channels)
                *channels = count;
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Where `reference[from, from + length)` lies in `capture`: the shift (capture position
// minus reference position) within `expected` +- `range` frames that matches it best by
// normalised cross-correlation. `score` receives that correlation (1 for a perfect match).
inline qint64 findShift(const Mono &capture, const Mono &reference, qint64 from, qint64 length, qint64 expected,
                        qint64 range, double *score = nullptr)
{
    double refEnergy = 0;
    for (qint64 i = 0; i < length; ++i)
        refEnergy += double(reference[size_t(from + i)]) * reference[size_t(from + i)];
    qint64 best = expected;
    double bestScore = -2;
    for (qint64 shift = expected - range; shift <= expected + range; ++shift) {
        const qint64 start = from + shift;
        if (start < 0 || start + length > qint64(capture.size()))
            continue;
        double dot = 0;
        double energy = 0;
        for (qint64 i = 0; i < length; ++i) {
            const double c = capture[size_t(start + i)];
            dot += c * reference[size_t(from + i)];
            energy += c * c;
        }
        const double value = energy > 0 && refEnergy > 0 ? dot / std::sqrt(energy * refEnergy) : 0;
        if (value > bestScore) {
            bestScore = value;
            best = shift;
        }
    }
    if (score)
        *score = bestScore;
    return best;
}

// What one join did, in frames of the capture.
struct JoinFigure {
    qint64 shiftBefore = 0; // where the reference lies in the capture shortly before the join
    qint64 shiftAfter = 0;  // and shortly after it
    qint64 added() const { return shiftAfter - shiftBefore; } // > 0 silence or doubled, < 0 lost
    // Largest error of the aligned capture against the reference within `reach` frames of
    // the join, and the same far from any join: a click at the join shows as the former
    // rising well above the latter (lossless files: both 0).
    double errorAtJoin = 0;
    double errorElsewhere = 0;
};

// How a capture matches the reference it was cut from.
struct CaptureFigure {
    qint64 captureFrames = 0;
    qint64 referenceFrames = 0;
    qint64 shiftAtStart = 0; // frames before the first sample of the reference
    QList<JoinFigure> joins;
    // The longest run of frames below 1/1000 in magnitude between the first and the last
    // loud frame: a silence that the reference (a sweep) never has.
    qint64 longestQuiet = 0;
    double worstMatch = 1; // the lowest correlation of any window placed
};

// Largest |capture[i + shift] - reference[i]| for i in [from, to).
inline double largestError(const Mono &capture, const Mono &reference, qint64 shift, qint64 from, qint64 to)
{
    double worst = 0;
    for (qint64 i = std::max<qint64>(from, 0); i < std::min<qint64>(to, qint64(reference.size())); ++i) {
        const qint64 at = i + shift;
        const double c = at >= 0 && at < qint64(capture.size()) ? capture[size_t(at)] : 0.0;
        worst = std::max(worst, std::abs(c - double(reference[size_t(i)])));
    }
    return worst;
}

// Measures `capture` against `reference`, which was cut at the frames `cuts` (the first
// frame of every piece after the first). `reach` is how far from a join a lossy codec may
// blur the signal: windows are placed beyond it. `range` bounds the shifts looked for.
inline CaptureFigure measureCapture(const Mono &capture, const Mono &reference, const QList<qint64> &cuts,
                                    qint64 reach = 3000, qint64 range = 3000)
{
    constexpr qint64 kWindow = 2048;
    CaptureFigure figure;
    figure.captureFrames = qint64(capture.size());
    figure.referenceFrames = qint64(reference.size());
    const auto place = [&](qint64 from, qint64 expected) {
        double score = 0;
        const qint64 shift = findShift(capture, reference, from, kWindow, expected, range, &score);
        figure.worstMatch = std::min(figure.worstMatch, score);
        return shift;
    };
    figure.shiftAtStart = place(reach, 0);
    qint64 shift = figure.shiftAtStart;
    for (const qint64 cut : cuts) {
        JoinFigure join;
        join.shiftBefore = place(cut - reach - kWindow, shift);
        join.shiftAfter = place(cut + reach, join.shiftBefore);
        join.errorAtJoin = std::max(largestError(capture, reference, join.shiftBefore, cut - reach, cut),
                                    largestError(capture, reference, join.shiftAfter, cut, cut + reach));
        join.errorElsewhere = largestError(capture, reference, join.shiftBefore, cut - 3 * reach - kWindow,
                                           cut - reach - kWindow);
        figure.joins.append(join);
        shift = join.shiftAfter;
    }
    qint64 first = 0;
    qint64 last = qint64(capture.size()) - 1;
    while (first <= last && std::abs(capture[size_t(first)]) < 1e-3f)
        ++first;
    while (last >= first && std::abs(capture[size_t(last)]) < 1e-3f)
        --last;
    qint64 run = 0;
    for (qint64 i = first; i <= last; ++i) {
        run = std::abs(capture[size_t(i)]) < 1e-3f ? run + 1 : 0;
        figure.longestQuiet = std::max(figure.longestQuiet, run);
    }
    return figure;
}

} // namespace kiro::test
