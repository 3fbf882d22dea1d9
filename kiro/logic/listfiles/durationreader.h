#pragma once

#include "interfaces/durationprobe.h"

#include <QList>
#include <QStringList>

namespace kiro {

// Reads the durations of a list of files, several at a time on worker threads, while
// the calling thread keeps handling its events (user input excluded), so the window
// stays painted and the progress shows how many entries are done.
class DurationReader {
public:
    struct Outcome {
        QList<double> seconds;           // one per path, in list order, when failedIndex < 0
        int failedIndex = -1;            // the first entry in list order that failed
        DurationProbe::Result failure;   // its failure
        bool cancelled = false;          // the user cancelled: no seconds, no failure
    };

    // The references must outlive this object.
    DurationReader(DurationProbe &probe, SaveProgress &progress);

    // Probes every path, at most probe.parallelism() at once. Stops starting new probes at
    // the first failure, and reports the failure of the lowest position among those run.
    // Calls progress.start, setDone for each entry done, and finish. Once progress reports
    // cancelled, starts no more probes, asks the running ones to give up, and reports
    // cancelled alone. Call on a thread with an event loop (the GUI thread); without a
    // QCoreApplication it simply waits.
    Outcome read(const QStringList &paths);

private:
    DurationProbe &m_probe;
    SaveProgress &m_progress;
};

} // namespace kiro
