#pragma once

#include "interfaces/durationprobe.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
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

    QStringList probed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_probed;
    }

private:
    QHash<QString, double> m_durations;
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

    QList<int> starts;
    QList<int> dones;
    int finishes = 0;
};

} // namespace kiro::test
