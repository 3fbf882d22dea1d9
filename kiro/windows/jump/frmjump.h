#pragma once

#include "interfaces/tagsource.h"
#include "logic/jump/jumpresults.h"

#include <QDialog>

class QLineEdit;
class QListView;

namespace kiro {

class PlayList;

// The jump window: a text box over the entries that match it. Typing narrows the list
// at once; Up, Down, Page Up and Page Down move through it from the text box; Enter or a
// double click asks to play the chosen entry and closes; Esc closes. The window never
// acts on the list itself: it says which entry is chosen and which to play.
class frmJump : public QDialog {
    Q_OBJECT
public:
    // `list` and `tags` (may be null) must outlive the window, which keeps an index of
    // its own from now on.
    frmJump(PlayList &list, TagsView tags, QWidget *parent = nullptr);
    // Over the index `keeper` keeps (which must outlive the window): the window's first
    // opening makes it current, and later openings find it so.
    explicit frmJump(JumpKeeper &keeper, QWidget *parent = nullptr);

    // Clears the text, shows every entry with play list row `row` chosen, focuses the
    // text box, and makes sure the index is current for the first word.
    void start(int row);

    QLineEdit *textBox() const { return m_text; }
    QListView *matchList() const { return m_matches; }
    const JumpResults &results() const { return m_results; }

Q_SIGNALS:
    // The chosen entry changed to play list row `row`.
    void entryChosen(int row);
    // Enter or a double click on play list row `row`.
    void playRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setUp();
    void queryChanged(const QString &text);
    void choose(int resultRow);
    void play(int resultRow);
    int chosenResult() const;

    JumpResults m_results;
    QLineEdit *m_text;
    QListView *m_matches;
};

} // namespace kiro
