#pragma once

#include "windows/appearance/namewidths.h"

#include <QListView>
#include <QString>

namespace kiro {

// The play list's view `LV`: a list view that, while its model holds no rows, shows a
// hint in the middle of its area telling how to fill it. The hint is painted over
// whatever lies behind the entries (colour, picture), in the view's own font and text
// colour; it is no row of the model and nothing but the painting knows of it.
class PlayListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    // The hint's text, lines split by "\n"; "" shows none. Redraws the view.
    void setEmptyHint(const QString &text);
    const QString &emptyHint() const { return m_emptyHint; }
    // True when the hint is drawn now: there is one and the model has no rows.
    bool emptyHintShown() const;
    // The widths of the names measured for the layouts so far.
    NameWidths &nameWidths() { return m_nameWidths; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The hint comes and goes with the rows.
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    QString m_emptyHint;
    NameWidths m_nameWidths;
};

} // namespace kiro
