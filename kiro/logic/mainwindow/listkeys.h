#pragma once

#include "interfaces/mediaplayer.h"

#include <Qt>

namespace kiro {

// What a key pressed in the play list `LV` does.
enum class ListKeyAction {
    PassOn,       // the view's own handling (moving, type-ahead, the menus' shortcuts)
    Swallow,      // nothing at all: the key is taken so that the view does nothing either
    PlaySelected, // the selected entry plays, as a double click on it does
    Pause,        // the loaded file pauses
    Resume,       // the loaded file plays on
};

// What the player and list look like at the moment of the key press.
struct ListKeyState {
    bool listEmpty = true;
    bool loaded = false;                   // the player has a file (its file name is not "")
    PlayState playState = PlayState::Stopped; // as the sequencing last saw it
};

// The action for `key` (a Qt::Key) pressed with `modifiers` in the list. Return and the
// keypad's Enter play the selected entry (nothing on an empty list); Space pauses a
// file that plays or is still opening and resumes one that is paused or has finished,
// and does nothing when nothing is loaded. Both keys are taken whatever the state, so
// Space never also selects or searches in the view. With Shift, Ctrl, Alt or Meta held,
// and for every other key, PassOn. Pure; never throws.
ListKeyAction listKeyAction(int key, Qt::KeyboardModifiers modifiers, const ListKeyState &state);

} // namespace kiro
