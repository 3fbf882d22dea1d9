// kiro-tsvbench LIST OUT
//
// Loads the plain list LIST into a play list with the player's own reader, then runs
// Save list with the "Tab Separated Values (*.tsv)" type to OUT through the real
// command: a scripted file dialog answers OUT, the durations come from the GStreamer
// probe, several files at a time. Prints "<entries> entries in <ms> ms", the time from
// start to the written file. Exit status 1 when the list cannot be read or the save fails.

#include "logic/listfiles/listfileformat.h"
#include "logic/listfiles/savelistcommand.h"
#include "interfaces/busypointer.h"
#include "interfaces/durationprobe.h"
#include "interfaces/filedialog.h"
#include "outside/listfiles/gstdurationprobe.h"
#include "interfaces/mediaplayer.h"
#include "interfaces/messageboxes.h"
#include "logic/playback/playback.h"
#include "logic/playback/playorder.h"
#include "logic/playlist/playlist.h"
#include "logic/searchfile/plainlistreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// Answers every save with OUT as a duration list.
class ScriptedFileDialog final : public kiro::FileDialog {
public:
    explicit ScriptedFileDialog(QString target) : m_target(std::move(target)) {}

protected:
    std::optional<Choice> present(Mode) override
    {
        return Choice{m_target, kiro::ListFileFormat::DurationListPosition};
    }

private:
    QString m_target;
};

class SilentPlayer final : public kiro::MediaPlayer {
public:
    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    double duration() const override { return 0.0; }
    void setStopOption(bool) override {}
    void setToolTipText(const QString &) override {}
    void showStatus(const QString &) override {}
    bool lastStopWasFailure() const override { return false; }

private:
    QString m_fileName;
};

class NoView final : public kiro::PlaybackView {
public:
    void showPlaying() override {}
    void showStopped() override {}
    void CheckMenus() override {}
};

class StdErrBoxes final : public kiro::MessageBoxes {
public:
    Answer show(const QString &title, const QString &text, Buttons, Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return Answer::Ok;
    }
};

class NoPointer final : public kiro::BusyPointer {
public:
    void begin() override {}
    void end() override {}
};

class NoProgress final : public kiro::SaveProgress {
public:
    void start(int) override {}
    void setDone(int) override {}
    void finish() override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer timer;
    timer.start();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kiro-tsvbench LIST OUT\n");
        return 2;
    }

    const std::optional<QStringList> paths = kiro::PlainListReader::read(args.at(1));
    if (!paths) {
        std::fprintf(stderr, "kiro-tsvbench: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    kiro::PlayList list;
    list.appendPaths(*paths);

    SilentPlayer player;
    NoView view;
    kiro::PlayOrder order;
    kiro::Playback playback(list, player, view, order);
    ScriptedFileDialog fle(QFileInfo(args.at(2)).absoluteFilePath());
    NoPointer pointer;
    StdErrBoxes boxes;
    kiro::GstDurationProbe probe;
    NoProgress progress;
    kiro::SaveListCommand save(list, fle, playback, pointer, boxes, probe, progress);
    const bool written = save.run();

    std::printf("%d entries in %lld ms\n", list.count(), static_cast<long long>(timer.elapsed()));
    return written ? 0 : 1;
}
