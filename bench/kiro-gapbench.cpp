// kiro-gapbench PIECES [--fast] [FORMAT...]: plays the four pieces of each FORMAT folder
// under PIECES (bench/kiro-gapbench-make writes them) as a play list through the real
// player into a capture file, and prints per join what the capture holds against the
// uncut sweep (frames added: silence or doubled sound; frames lost) and what the output
// saw: the running time between the last sample of one file and the first of the next,
// and how long before it was due that first sample arrived (real time only). Without
// FORMAT every folder is played. Exit status 1 when a list did not play to its end.

#include "outside/player/gaplessrig.h"
#include "outside/player/gapmeasure.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <mutex>

using namespace kiro;
using namespace kiro::test;

namespace {

constexpr int kRate = 48000;

double ms(qint64 frames)
{
    return frames * 1000.0 / kRate;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool fast = args.removeAll(QStringLiteral("--fast")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: kiro-gapbench PIECES [--fast] [FORMAT...]\n");
        return 2;
    }
    const QDir pieces(args.takeFirst());
    if (args.isEmpty())
        args = pieces.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int channels = 0;
    const Mono whole = readWav16Channel(pieces.filePath(QStringLiteral("whole.wav")), &channels);
    QList<qint64> cuts;
    qint64 at = 0;
    for (int i = 1; i < 4; ++i) {
        at += qint64(readWav16Channel(pieces.filePath(QStringLiteral("wav/%1.wav").arg(i))).size());
        cuts.append(at);
    }
    if (whole.empty() || at == 0) {
        std::fprintf(stderr, "kiro-gapbench: no pieces in %s\n", qPrintable(pieces.path()));
        return 2;
    }
    QTemporaryDir scratch;
    int status = 0;
    std::printf("%-10s %4s %10s %12s %12s %10s %9s\n", "format", "join", "capture ms", "run gap ms", "lead ms",
                "start ms", "length ms");
    for (const QString &format : args) {
        const QDir dir(pieces.filePath(format));
        QStringList files;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
        if (files.size() != 4)
            continue;
        std::mutex lock;
        QList<QPair<qint64, qint64>> times;
        PlaybinOptions options;
        options.joinTimes = [&](qint64 gapNs, qint64 leadNs) {
            const std::lock_guard guard(lock);
            times.append({gapNs, leadNs});
        };
        const QString capture = scratch.filePath(format + QStringLiteral(".raw"));
        {
            GaplessRig rig(capture, !fast, options);
            rig.list.appendPaths(files);
            rig.playback->StartPlaying(false);
            if (!GaplessRig::waitUntil([&] { return rig.finished(); }, 60000)) {
                std::fprintf(stderr, "kiro-gapbench: %s did not finish\n", qPrintable(format));
                status = 1;
                continue;
            }
        }
        const CaptureFigure figure = measureCapture(readCaptureChannel(capture, channels), whole, cuts);
        for (int j = 0; j < figure.joins.size(); ++j) {
            const JoinFigure &join = figure.joins.at(j);
            const std::lock_guard guard(lock);
            const bool timed = j < times.size();
            std::printf("%-10s %4d %10.3f %12s %12s %10.3f %9.3f\n", qPrintable(format), j + 1, ms(join.added()),
                        timed ? qPrintable(QString::number(times.at(j).first / 1e6, 'f', 3)) : "-",
                        timed && !fast ? qPrintable(QString::number(times.at(j).second / 1e6, 'f', 1)) : "-",
                        ms(figure.shiftAtStart), ms(figure.captureFrames - figure.referenceFrames));
        }
        std::printf("%-10s      worst match %.4f, longest quiet %lld frames, error at joins %.4f (elsewhere %.4f)\n",
                    qPrintable(format), figure.worstMatch, static_cast<long long>(figure.longestQuiet),
                    figure.joins.isEmpty() ? 0.0 : figure.joins.first().errorAtJoin,
                    figure.joins.isEmpty() ? 0.0 : figure.joins.first().errorElsewhere);
        std::fflush(stdout);
    }
    return status;
}
