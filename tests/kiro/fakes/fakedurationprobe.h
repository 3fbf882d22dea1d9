#pragma once

#include "interfaces/durationprobe.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <atomic>

namespace kiro::test {

// Durations by path; a path without one fails as a missing file does.
class FakeDurationProbe final : public DurationProbe {
public:
    explicit FakeDurationProbe(int parallel = 1) : m_parallel(parallel) {}

    void setDuration(const QString &path, double seconds) { m_durations.insert(path, seconds); }

    Result probe(const QString &path) override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_probed.append(path);
        }
        const auto found = m_durations.constFind(path);
        if (found == m_durations.cend())
            return Result{false, 0.0, 53, QStringLiteral("File not found (") + path + QLatin1Char(')')};
        return Result{true, *found, 0, {}};
    }
    int parallelism() const override { return m_parallel; }

    // A path set to hang is probed until the reader cancels (ten seconds at most), then
    // fails; any other path is probed as above.
    void setHanging(const QString &path) { m_hanging.append(path); }
    Result probeUntil(const QString &path, const std::atomic<bool> &cancel) override
    {
        if (!m_hanging.contains(path))
            return probe(path);
        for (int waited = 0; !cancel.load() && waited < 10000; waited += 5)
            QThread::msleep(5);
        return Result{false, 0.0, MediaFailure, QStringLiteral("Cancelled (") + path + QLatin1Char(')')};
    }

    QStringList probed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_probed;
    }

private:
    QHash<QString, double> m_durations;
    QStringList m_hanging;
    int m_parallel;
    mutable QMutex m_mutex;
    QStringList m_probed;
};

// Records the progress calls of a save.
class RecordingSaveProgress final : public SaveProgress {
public:
    void start(int total) override { starts.append(total); }
    void setDone(int done) override { dones.append(done); }
    void finish() override { ++finishes; }
    // With cancelAfter set, the user cancels once that many entries are done.
    bool cancellable() const override { return cancelAfter >= 0; }
    bool cancelled() const override { return cancelAfter >= 0 && dones.size() >= cancelAfter; }

    int cancelAfter = -1;
    QList<int> starts;
    QList<int> dones;
    int finishes = 0;
};

} // namespace kiro::test
