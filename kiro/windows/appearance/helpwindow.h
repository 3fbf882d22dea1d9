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
    // Construction steps. makeContents() fills the list with "Contents" then every
    // topic, each item holding its page's address; makeBrowser() makes the page view.
    void makeContents();
    void makeBrowser();
    // Puts the buttons above the contents and the page, side by side; needs the
    // children made.
    void layOut(QToolButton *home);
    // Buttons drive the page's history and `home` shows the contents page; the page's
    // history enables Back and Forward; the list and the page follow each other.
    void connectNavigation(QToolButton *home);
    void markTopicOf(const QUrl &page);

    QListWidget *m_contents = nullptr;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
};

} // namespace kiro
