/*
 * Builds the complete list file in memory and hands it over for writing in a single step, so a
 * cancelled dialog or a failed duration read ends before the target file is involved. Paths with
 * line breaks are filtered out first, and both formats are built from that filtered copy. The
 * duration format additionally stops the playback and depends on a reader that may be cancelled or
 * fail. Read and write failures share one error box.
 */
#include "logic/listfiles/savelistcommand.h"

#include "logic/listfiles/atomicfile.h"
#include "logic/listfiles/durationreader.h"
#include "logic/listfiles/listfileformat.h"
#include "interfaces/busypointer.h"
#include "interfaces/filedialog.h"
#include "interfaces/messageboxes.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <optional>

namespace kiro {

namespace {

// A path with a line break would come back from the file as two entries.
QStringList savablePaths(const QStringList &paths, qsizetype *left)
{
    QStringList kept;
    kept.reserve(paths.size());
    for (const QString &path : paths) {
        if (!path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n')))
            kept.append(path);
    }
    *left = paths.size() - kept.size();
    return kept;
}

} // namespace

SaveListCommand::SaveListCommand(const PlayList &list, FileDialog &fle, Playback &playback, BusyPointer &busy,
                                 MessageBoxes &messages, DurationProbe &probe, SaveProgress &progress)
    : m_list(list)
    , m_fle(fle)
    , m_playback(playback)
    , m_busy(busy)
    , m_messages(messages)
    , m_probe(probe)
    , m_progress(progress)
{
}

bool SaveListCommand::run()
{
    const std::optional<QString> fileName = m_fle.askSave(QStringLiteral("Save List"), ListFileFormat::saveFilter());
    if (!fileName)
        return false;
    // Asked only after askSave has returned a name: the dialog is shared, and its index is this
    // save's choice only once the user has confirmed it.
    const bool durationList = ListFileFormat::isDurationList(m_fle.filterIndex());

    // Optional, so that the guard can end early: reset() comes before each message box, which
    // would otherwise wait for its click under an hourglass. On the other paths it ends when run()
    // returns.
    std::optional<BusyGuard> hourglass(std::in_place, m_busy);
    // Gives false each time, so a failing step can leave run() with `return fail(...)`. Number 13
    // with the description "Permission denied" ends the text in "' : Permission denied, 13".
    const auto fail = [&](int number, const QString &description) {
        hourglass.reset();
        m_messages.show(QStringLiteral("Save Error"),
                        QStringLiteral("An error occurred when trying to save to '") + *fileName
                            + QStringLiteral("' : ") + description + QStringLiteral(", ") + QString::number(number),
                        MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Critical);
        return false;
    };

    qsizetype left = 0;
    const QStringList paths = savablePaths(m_list.paths(), &left);
    QByteArray bytes;
    if (durationList) {
        m_playback.StopPlaying();
        const DurationReader::Outcome outcome = DurationReader(m_probe, m_progress).read(paths);
        // A cancelled save is a cancelled dialog: nothing written, no message.
        if (outcome.cancelled)
            return false;
        // A negative index means that no path failed.
        if (outcome.failedIndex >= 0)
            return fail(outcome.failure.errorNumber, outcome.failure.description);
        // Relies on one duration per path in the same order, so this must stay behind the cancel
        // and failure checks and use the same filtered list that read() got.
        for (qsizetype i = 0; i < paths.size(); ++i)
            bytes += ListFileFormat::durationLine(paths.at(i), outcome.seconds.at(i));
    } else {
        bytes = ListFileFormat::plainList(paths);
    }

    if (const auto failure = AtomicFile::replace(*fileName, bytes))
        return fail(failure->number, failure->description);
    if (durationList)
        m_playback.StopPlaying();
    // Reached only after a successful write, so the note never joins an error box. With 10 entries
    // of which 2 hold line breaks, 8 are written and the text begins "2 entries were".
    if (left > 0) {
        hourglass.reset();
        const QString text = left == 1
            ? QStringLiteral("1 entry was left out: its path holds a line break, which a list file cannot keep.")
            : QString::number(left)
                + QStringLiteral(" entries were left out: their paths hold a line break, which a list file "
                                 "cannot keep.");
        m_messages.show(QStringLiteral("Save List"), text, MessageBoxes::Buttons::Ok,
                        MessageBoxes::Icon::Information);
    }
    return true;
}

} // namespace kiro
