#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

namespace kiro {

class ArtFinder;

// The art of the file the player plays: looked up off the GUI thread when another file
// starts, and shown only while that file is still the one playing. A look-up that
// finishes after the player moved on is dropped. Lives on the GUI thread.
class PlayingArt : public QObject {
    Q_OBJECT
public:
    // `finder` may be null: then no file has art, and each new file settles at once
    // (from the event loop). A finder must outlive this object.
    explicit PlayingArt(ArtFinder *finder, QObject *parent = nullptr);
    // Waits for a look-up that is running; one not yet started is dropped.
    ~PlayingArt() override;

    // The player's file is now `path` ("" when nothing is loaded). Another file than the
    // one followed so far drops its art (artChanged() when there was some) and looks the
    // new one's up; the same file again changes nothing.
    void follow(const QString &path);

    // The file followed; "" when none.
    const QString &path() const { return m_path; }
    // The picture file of path()'s art; "" when it has none or it is not known yet.
    const QString &artFile() const { return m_artFile; }

Q_SIGNALS:
    // artFile() changed.
    void artChanged();
    // The look-up for a newly followed `path` has finished, with art or without; not
    // emitted for a file that is no longer followed.
    void settled(const QString &path);

private:
    void deliver(quint64 generation, const QString &path, const QString &artFile);

    ArtFinder *m_finder;
    // One look-up at a time, the newest: a quick run of skips does not queue up reads.
    QThreadPool m_pool;
    quint64 m_generation = 0;
    QString m_path;
    QString m_artFile;
};

} // namespace kiro
