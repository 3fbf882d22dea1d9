/*
 * Shows built-in help pages in a browser beside a list of topics and keeps the two in step. The
 * browser's source is the one record of the current page: buttons, list and showTopic() all change
 * it, and its sourceChanged signal then leads markTopicOf() to move the list's highlight. List
 * items carry page addresses, which serve both to open a page and to recognise it.
 */
#include "windows/appearance/helpwindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

// The pages are compiled into a static library; naming their initialiser here makes
// the linker keep them. It must be called outside any namespace.
static void initHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace kiro {

namespace {

constexpr int kTopicRole = Qt::UserRole;

// The "&" in `text` also gives the button an Alt shortcut, such as Alt+B for "&Back".
QToolButton *makeNavButton(const QString &text, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // Registers the pages before showContents() asks for the first one; repeating it for another
    // window does no harm.
    initHelpPages();
    setWindowTitle(QStringLiteral("Tonvella Help"));
    // Help left open must not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Made in the order of the focus chain: buttons, contents, page.
    m_back = makeNavButton(QStringLiteral("&Back"), QStyle::SP_ArrowBack, this);
    m_back->setEnabled(false);
    m_forward = makeNavButton(QStringLiteral("&Forward"), QStyle::SP_ArrowForward, this);
    m_forward->setEnabled(false);
    auto *home = makeNavButton(QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon, this);
    makeContents();
    makeBrowser();

    // Layout and connections need the list and browser made above. Connecting before
    // showContents() lets the first page mark its own row.
    layOut(home);
    connectNavigation(home);
    showContents();
}

void HelpWindow::makeContents()
{
    m_contents = new QListWidget(this);
    m_contents->addItem(QStringLiteral("Contents"));
    m_contents->item(0)->setData(kTopicRole, helpContentsUrl());
    for (const HelpTopic topic : helpTopics()) {
        auto *item = new QListWidgetItem(helpTopicTitle(topic), m_contents);
        item->setData(kTopicRole, helpTopicUrl(topic));
    }
}

void HelpWindow::makeBrowser()
{
    m_browser = new QTextBrowser(this);
    // Links inside the program stay here; web and mail links go to the desktop.
    m_browser->setOpenExternalLinks(true);
}

void HelpWindow::layOut(QToolButton *home)
{
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    // Extra width goes to index 1, the page, while the contents list keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 520});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(home);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(760, 540);
}

void HelpWindow::connectNavigation(QToolButton *home)
{
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &HelpWindow::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::markTopicOf);
    // Reacts to the current row, so the arrow keys turn pages as clicks do. The item is null when
    // the list has no current row.
    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            m_browser->setSource(QUrl(item->data(kTopicRole).toString()));
    });
}

void HelpWindow::showTopic(HelpTopic topic)
{
    m_browser->setSource(QUrl(helpTopicUrl(topic)));
}

void HelpWindow::showContents()
{
    m_browser->setSource(QUrl(helpContentsUrl()));
}

// Drops any "#section", so the result can be compared with the addresses held in the list.
QString HelpWindow::currentPage() const
{
    return m_browser->source().toString(QUrl::RemoveFragment);
}

void HelpWindow::markTopicOf(const QUrl &page)
{
    const QString address = page.toString(QUrl::RemoveFragment);
    // Without the blocker, selecting the row would call setSource() again with the bare address: a
    // link to "page.html#part" in another topic would lose "#part" and jump to the top. The view
    // still repaints, since its selection model is a separate object and is not blocked.
    const QSignalBlocker blocker(m_contents);
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(kTopicRole).toString() == address) {
            m_contents->setCurrentRow(row);
            return;
        }
    }
    // The page is not in the list, so no topic stays highlighted.
    m_contents->clearSelection();
}

} // namespace kiro
