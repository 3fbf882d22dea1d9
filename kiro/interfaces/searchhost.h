#pragma once

#include "trawlex/statuscaption.h"

namespace kiro {

// The main window as a search run sees it. The inherited setCaption() is the status
// object of the search: it replaces the window's title bar with the progress text.
class SearchHost : public trawlex::StatusCaption {
public:
    // Enables or disables the main window for user input (menus, toolbar, list).
    virtual void setSearchWindowEnabled(bool enabled) = 0;
    // The Search command: shows the search dialog modally and returns once it closed.
    virtual void openSearchDialog() = 0;
    // The Clear list command: empties the play list and stops playback.
    virtual void clearList() = 0;
};

// Keeps the main window disabled for the lifetime of the guard, so every way out of a
// search, exceptions included, gives the user the window back.
class SearchWindowDisabledGuard {
public:
    explicit SearchWindowDisabledGuard(SearchHost &host) : m_host(host)
    {
        m_host.setSearchWindowEnabled(false);
    }
    ~SearchWindowDisabledGuard() { m_host.setSearchWindowEnabled(true); }
    SearchWindowDisabledGuard(const SearchWindowDisabledGuard &) = delete;
    SearchWindowDisabledGuard &operator=(const SearchWindowDisabledGuard &) = delete;

private:
    SearchHost &m_host;
};

} // namespace kiro
