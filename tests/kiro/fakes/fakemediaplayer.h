#pragma once

#include "interfaces/mediaplayer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace kiro::test {

// A scripted MediaPlayer. Like the real control it never reports a state change for
// setFileName or stop(); the test decides when a file ends (finish) or fails (fail), or
// lets end() choose by the paths marked unplayable. Every call is recorded. Unlike the
// real control a new file plays at once, without a Loading state or a Playing report;
// tst_mediaplayercontract holds both to what the play list relies on.
class FakeMediaPlayer : public MediaPlayer {
public:
    using MediaPlayer::MediaPlayer;

    // MediaPlayer
    void setFileName(const QString &path) override
    {
        // Loading or unloading forgets the named next file, as the real engine does.
        m_next.clear();
        if (!path.isEmpty() && path == m_startedNext) {
            // The joined file goes on playing: named, not loaded again.
            m_startedNext.clear();
            m_fileName = path;
            m_positionMs = 0;
            m_loaded.append(path);
            ++m_adopted;
            m_state = PlayState::Playing;
            return;
        }
        if (!path.isEmpty())
            m_sounded.append(path);
        if (m_tags != TagInfo()) {
            m_tags = TagInfo();
            Q_EMIT tagsChanged();
        }
        m_fileName = path;
        m_positionMs = 0;
        m_loaded.append(path);
        m_state = path.isEmpty() ? PlayState::Stopped : PlayState::Playing;
    }
    QString fileName() const override { return m_fileName; }
    void play() override
    {
        ++m_playCalls;
        if (!m_fileName.isEmpty() && m_state != PlayState::Playing)
            report(PlayState::Playing);
    }
    void pause() override
    {
        ++m_pauseCalls;
        if (m_state == PlayState::Playing)
            report(PlayState::Paused);
    }
    void stop() override { ++m_stopCalls; }
    double duration() const override { return m_fileName.isEmpty() ? 0.0 : m_durations.value(m_fileName, 0.0); }
    void setStopOption(bool on) override
    {
        m_stopOption = on;
        ++m_stopOptionCalls;
    }
    void setToolTipText(const QString &text) override { m_toolTip = text; }
    void showStatus(const QString &text) override { m_statuses.append(text); }
    bool lastStopWasFailure() const override { return m_lastStopWasFailure; }
    qint64 positionMs() const override { return m_fileName.isEmpty() ? 0 : m_positionMs; }
    // Seekable while a file with a known length plays or is paused.
    bool canSeek() const override
    {
        return !m_fileName.isEmpty() && duration() > 0
               && (m_state == PlayState::Playing || m_state == PlayState::Paused);
    }
    void seekTo(qint64 positionMs) override
    {
        if (!canSeek())
            return;
        m_positionMs = positionMs;
        Q_EMIT seeked(positionMs);
    }
    int volumePercent() const override { return m_volume; }
    void setVolumePercent(int percent) override
    {
        percent = std::clamp(percent, 0, 100);
        if (percent == m_volume)
            return;
        m_volume = percent;
        Q_EMIT volumeChanged(percent);
    }

    bool joinsFiles() const override { return m_joinsFiles; }
    void setNextFileName(const QString &path) override
    {
        m_next = path;
        m_nextNames.append(path);
    }
    QString startedNext() const override { return m_startedNext; }

    // Scripting
    // Whether the player joins named next files (off: it ignores them, as before).
    void setJoinsFiles(bool on) { m_joinsFiles = on; }
    // The loaded file ends into the file named last, when one is (it sounds at once and is
    // reported as startedNext() during the Stopped report); otherwise as finish(). A joined
    // file that the receiver does not name with setFileName ends there, counted in
    // abandonedJoins(). Nothing loaded: nothing ends.
    void finishIntoNext()
    {
        if (m_fileName.isEmpty())
            return;
        if (!m_joinsFiles || m_next.isEmpty()) {
            finish();
            return;
        }
        m_startedNext = std::exchange(m_next, QString());
        m_sounded.append(m_startedNext);
        m_lastStopWasFailure = false;
        report(PlayState::Stopped);
        if (!m_startedNext.isEmpty()) {
            m_startedNext.clear();
            ++m_abandonedJoins;
        }
    }
    // The loaded file played to its end: reports Stopped; the file stays loaded.
    void finish()
    {
        m_lastStopWasFailure = false;
        report(PlayState::Stopped);
    }
    // The loaded file could not be played: shows `reason` and reports Stopped.
    void fail(const QString &reason = QStringLiteral("Could not play the file."))
    {
        showStatus(reason);
        m_lastStopWasFailure = true;
        report(PlayState::Stopped);
    }
    // Ends the loaded file as the real player would: fail() for a path marked
    // unplayable, finish() for any other.
    void end()
    {
        if (m_unplayable.contains(m_fileName))
            fail();
        else
            finish();
    }
    void setUnplayable(const QSet<QString> &paths) { m_unplayable = paths; }
    // The length duration() tells for `path`; told at once (durationChanged) when loaded.
    void setDuration(const QString &path, double seconds)
    {
        m_durations.insert(path, seconds);
        if (path == m_fileName)
            Q_EMIT durationChanged();
    }
    TagInfo playedTags() const override { return m_tags; }
    // The media layer tells `tags` of the loaded file (tagsChanged); a new file forgets them.
    void tellTags(const TagInfo &tags)
    {
        m_tags = tags;
        Q_EMIT tagsChanged();
    }
    // Reports an arbitrary state, e.g. Loading then Playing after setFileName.
    void report(PlayState next)
    {
        const PlayState previous = m_state;
        m_state = next;
        Q_EMIT playStateChanged(int(previous), int(next));
    }

    // Records
    // The next file named now ("" none), and every name given, in order ("" included).
    const QString &nextFileName() const { return m_next; }
    const QStringList &nextNames() const { return m_nextNames; }
    // Every file that began to sound, loaded or joined, in order.
    const QStringList &sounded() const { return m_sounded; }
    // Joined files taken on by name, and joined files nobody took on.
    int adopted() const { return m_adopted; }
    int abandonedJoins() const { return m_abandonedJoins; }
    PlayState state() const { return m_state; }
    // Every name passed to setFileName, in order ("" included).
    const QStringList &loaded() const { return m_loaded; }
    void clearLoaded() { m_loaded.clear(); }
    const QString &toolTip() const { return m_toolTip; }
    const QStringList &statuses() const { return m_statuses; }
    bool stopOption() const { return m_stopOption; }
    int stopOptionCalls() const { return m_stopOptionCalls; }
    int playCalls() const { return m_playCalls; }
    int pauseCalls() const { return m_pauseCalls; }
    int stopCalls() const { return m_stopCalls; }

private:
    QString m_fileName;
    QStringList m_loaded;
    QString m_toolTip;
    QStringList m_statuses;
    QSet<QString> m_unplayable;
    QHash<QString, double> m_durations;
    TagInfo m_tags;
    PlayState m_state = PlayState::Stopped;
    bool m_lastStopWasFailure = false;
    bool m_stopOption = false;
    int m_volume = 100;
    qint64 m_positionMs = 0;
    int m_stopOptionCalls = 0;
    int m_playCalls = 0;
    int m_pauseCalls = 0;
    int m_stopCalls = 0;
    bool m_joinsFiles = false;
    QString m_next;
    QString m_startedNext;
    QStringList m_nextNames;
    QStringList m_sounded;
    int m_adopted = 0;
    int m_abandonedJoins = 0;
};

} // namespace kiro::test
