#pragma once

#include "logic/playlist/listchange.h"

#include <QObject>

#include <functional>

namespace kiro {

class Playback;
class PlayList;

// Brings the menus into line once per user action instead of once per change. The
// window opens an Action around each command that edits the list; whatever the list
// reports meanwhile (rows in or out, a reset, a new order, new names) and any change of
// the playback's state makes the end of that Action run `checkMenus` once. A change
// outside any Action waits for the next CheckMenus, as a search's thousands of
// insertions must.
class MenuRefresh : public QObject {
    Q_OBJECT
public:
    // `list` and `playback` must outlive this object; `checkMenus` is the window's
    // CheckMenus, which calls settled().
    MenuRefresh(PlayList &list, Playback &playback, std::function<void()> checkMenus,
                QObject *parent = nullptr);

    // CheckMenus calls both. settled(): everything changed so far is in line now.
    // takeListChanged(): true when the list's names changed since the last call (a fresh
    // layout costs time linear in the list, worth it only then); clears that.
    void settled() { m_stale = false; }
    bool takeListChanged();

    // Whether a change of the list of `kinds` puts the menus and the list's layout out
    // of line: any but random marks, which change often during playback and never move
    // a name.
    static bool outOfLine(ListChange::Kinds kinds);

    // Runs `checkMenus` now, or, while an Action is open, at its end: a search that ends
    // inside the command that started it (a search file's, which sorts the list next)
    // is brought into line with the rest of that command, laid out once.
    void checkWhenDone();
    // True while an Action is open.
    bool inAction() const { return m_openActions > 0; }

    // Runs `checkMenus` at its end when something changed since CheckMenus last ran.
    // Actions may nest (Load list runs Clear list as the user would): each end brings in
    // what is not in line yet. An Action ended by an exception runs nothing, as the
    // command it wrapped never got to its end.
    class Action {
    public:
        explicit Action(MenuRefresh &refresh);
        ~Action();
        Action(const Action &) = delete;
        Action &operator=(const Action &) = delete;

    private:
        MenuRefresh &m_refresh;
        int m_exceptions;
    };

Q_SIGNALS:
    // An Action ended (not by an exception), after its `checkMenus`.
    void actionEnded();

private:
    void listChanged();

    std::function<void()> m_checkMenus;
    int m_openActions = 0;
    // Nothing is in line before the first CheckMenus.
    bool m_listChanged = true;
    bool m_stale = true;
};

} // namespace kiro
