#pragma once

#include "logic/appearance/helptopic.h"

#include <QWidget>

class QListWidget;
class QTextBrowser;
class QToolButton;

namespace kiro {

// The help window: a contents list of the topics beside the page, which follows its
// links, with Back, Forward and Contents buttons.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the page of `topic` and marks it in the contents list. Does not show or
    // raise the window.
    void showTopic(HelpTopic topic);
    // Shows the contents page.
    void showContents();

    // The page on show ("qrc:/help/....html").
    QString currentPage() const;

    QTextBrowser *browser() const { return m_browser; }
    QListWidget *contents() const { return m_contents; }

private:
    void markTopicOf(const QUrl &page);

    QListWidget *m_contents = nullptr;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
};

} // namespace kiro
