#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

namespace kiro {

class Playback;
class PlayList;

// Names each entry handed to the player with a track id that a remote control can hold
// on to: the entry keeps its id while it stays in the list, through sorts, display-mode
// switches and edits around it, and two entries of the same path have different ids.
//
// An id is a number given out when an entry is first handed over, kept beside a
// persistent index of the entry. Only entries that have played get one, so the cost
// grows with what was played, never with the size of the list; the list's entries
// themselves carry nothing (their size is kept at its minimum for lists of millions).
// Entries that left the list are forgotten the next time an entry is handed over.
class TrackIds : public QObject {
    Q_OBJECT
public:
    // `list` and `playback` must outlive this object.
    TrackIds(PlayList &list, Playback &playback, QObject *parent = nullptr);

    // The id of the entry handed to the player last, as a D-Bus object path; "" before
    // the first and after the list was stopped. Kept when the entry leaves the list
    // while its file is still loaded.
    const QString &current() const { return m_current; }
    // The id the entry at `row` has been given; "" when it has not played.
    QString idOf(int row) const;

    // The object path of id number `number`.
    static QString path(quint64 number);

private:
    void onHandedOver(int row);

    PlayList &m_list;
    struct Given {
        QPersistentModelIndex entry;
        quint64 number;
    };
    QList<Given> m_given;
    quint64 m_next = 1;
    QString m_current;
};

} // namespace kiro
