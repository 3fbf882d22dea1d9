#pragma once

#include "interfaces/mediaplayer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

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

    // Scripting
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
};

} // namespace kiro::test
