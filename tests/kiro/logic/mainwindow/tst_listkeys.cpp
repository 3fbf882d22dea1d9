/*
 * Checks which action a key press in the list leads to, given the key, its modifiers and a
 * three-part state: list empty, file loaded, play state. The table function lays out one situation
 * per row with the action expected, and the test function runs once per row and compares. The rows
 * share nothing, so their order is free and a new case needs only a new row.
 */
#include "logic/mainwindow/listkeys.h"

#include <QTest>

using kiro::ListKeyAction;
using kiro::ListKeyState;
using kiro::PlayState;

// The table keeps its cells as QVariants, so both enums are made known to Qt's meta-type system.
// The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(ListKeyAction)
Q_DECLARE_METATYPE(PlayState)

class TestListKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void action_data();
    void action();
};

void TestListKeys::action_data()
{
    // QTest insists that a streamed value has exactly the type of its column, hence the int()
    // casts around the keys and the typed constants for the modifiers.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("listEmpty");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<PlayState>("state");
    QTest::addColumn<ListKeyAction>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    using A = ListKeyAction;
    using S = PlayState;

    QTest::newRow("Return, idle") << int(Qt::Key_Return) << none << false << false << S::Stopped << A::PlaySelected;
    QTest::newRow("Return while playing plays the selected entry instead")
        << int(Qt::Key_Return) << none << false << true << S::Playing << A::PlaySelected;
    // The keypad's Enter carries KeypadModifier by itself, so that flag must not count as a held
    // modifier.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << false << false << S::Stopped << A::PlaySelected;
    QTest::newRow("Return on an empty list") << int(Qt::Key_Return) << none << true << false << S::Stopped << A::Swallow;

    QTest::newRow("Space while playing") << int(Qt::Key_Space) << none << false << true << S::Playing << A::Pause;
    QTest::newRow("Space while a file opens") << int(Qt::Key_Space) << none << false << true << S::Loading << A::Pause;
    QTest::newRow("Space while paused") << int(Qt::Key_Space) << none << false << true << S::Paused << A::Resume;
    QTest::newRow("Space on a finished file") << int(Qt::Key_Space) << none << false << true << S::Stopped << A::Resume;
    QTest::newRow("Space with nothing loaded") << int(Qt::Key_Space) << none << false << false << S::Stopped << A::Swallow;
    QTest::newRow("Space on an empty list, nothing loaded")
        << int(Qt::Key_Space) << none << true << false << S::Stopped << A::Swallow;
    // A loaded file outweighs the empty list: Space resumes here, while the row above, equally
    // empty but with nothing loaded, swallows the key.
    QTest::newRow("Space on an emptied list, a file still loaded")
        << int(Qt::Key_Space) << none << true << true << S::Paused << A::Resume;

    // Modified keys stay the view's and the menus'.
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << true
                                << S::Playing << A::PassOn;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
                                  << false << S::Stopped << A::PassOn;
    // With Alt added to the keypad flag the key is passed on, so the keypad flag must be ignored
    // without hiding the others.
    QTest::newRow("Alt+Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::KeypadModifier) << false << false
        << S::Stopped << A::PassOn;
    // Everything else is left alone.
    QTest::newRow("a letter") << int(Qt::Key_A) << none << false << true << S::Playing << A::PassOn;
    QTest::newRow("Del") << int(Qt::Key_Delete) << none << false << true << S::Playing << A::PassOn;
    QTest::newRow("arrow") << int(Qt::Key_Down) << none << false << false << S::Stopped << A::PassOn;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << false << true << S::Playing << A::PassOn;
}

void TestListKeys::action()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, listEmpty);
    QFETCH(bool, loaded);
    QFETCH(PlayState, state);
    QFETCH(ListKeyAction, expected);
    // The state is filled by position and starts with two bools; swapping them would still
    // compile.
    QCOMPARE(kiro::listKeyAction(key, modifiers, ListKeyState{listEmpty, loaded, state}), expected);
}

QTEST_APPLESS_MAIN(TestListKeys)
#include "tst_listkeys.moc"
