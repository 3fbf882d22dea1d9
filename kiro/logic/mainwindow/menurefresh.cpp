/*
 * Turns list and playback signals into two flags, which wait until an Action ends or the menus are
 * checked directly. Nothing here lowers m_stale, so the callback must call settled(), or each
 * later Action's end runs it again.
 */
#include "logic/mainwindow/menurefresh.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

#include <exception>
#include <utility>

namespace kiro {

MenuRefresh::MenuRefresh(PlayList &list, Playback &playback, std::function<void()> checkMenus,
                         QObject *parent)
    : QObject(parent)
    , m_checkMenus(std::move(checkMenus))
{
    connect(&list, &PlayList::changed, this, [this](const ListChange &change) {
        if (outOfLine(change.kinds))
            listChanged();
    });
    // Playback moves no names, so no fresh layout is requested.
    connect(&playback, &Playback::stateChanged, this, [this] { m_stale = true; });
}

bool MenuRefresh::outOfLine(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Names | ListChange::Reset);
}

void MenuRefresh::listChanged()
{
    m_listChanged = true;
    m_stale = true;
}

bool MenuRefresh::takeListChanged()
{
    return std::exchange(m_listChanged, false);
}

void MenuRefresh::checkWhenDone()
{
    if (m_openActions > 0)
        m_stale = true;
    else if (m_checkMenus)
        m_checkMenus();
}

MenuRefresh::Action::Action(MenuRefresh &refresh)
    : m_refresh(refresh)
    , m_exceptions(std::uncaught_exceptions())
{
    ++m_refresh.m_openActions;
}

MenuRefresh::Action::~Action()
{
    // Comes before the early return, so an exception cannot leave checkWhenDone() deferring
    // forever.
    --m_refresh.m_openActions;
    // Compares counts because an Action opened during unwinding starts at 1 and still ends
    // normally at 1.
    if (std::uncaught_exceptions() > m_exceptions)
        return;
    if (m_refresh.m_stale && m_refresh.m_checkMenus)
        m_refresh.m_checkMenus();
    Q_EMIT m_refresh.actionEnded();
}

} // namespace kiro
