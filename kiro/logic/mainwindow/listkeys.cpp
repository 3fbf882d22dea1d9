#include "logic/mainwindow/listkeys.h"

namespace kiro {

ListKeyAction listKeyAction(int key, Qt::KeyboardModifiers modifiers, const ListKeyState &state)
{
    // The keypad's Enter and Space arrive with the keypad flag; any other modifier
    // leaves the key to the view and the menus, which have uses of their own for them.
    if ((modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return ListKeyAction::PassOn;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return state.listEmpty ? ListKeyAction::Swallow : ListKeyAction::PlaySelected;
    case Qt::Key_Space:
        if (!state.loaded)
            return ListKeyAction::Swallow;
        switch (state.playState) {
        case PlayState::Playing:
        case PlayState::Loading:
            return ListKeyAction::Pause;
        case PlayState::Paused:
        case PlayState::Stopped:
            return ListKeyAction::Resume;
        }
        return ListKeyAction::Swallow;
    default:
        return ListKeyAction::PassOn;
    }
}

} // namespace kiro
