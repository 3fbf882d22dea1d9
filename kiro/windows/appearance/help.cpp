/*
 * Answers a help request by handing the help file to the launcher or, failing that, by turning one
 * reused HelpWindow to the topic; the file is looked for again on each request.
 */
#include "windows/appearance/help.h"

#include "windows/appearance/helpwindow.h"
#include "interfaces/documentlauncher.h"
#include "interfaces/filetests.h"

#include <QPointer>
#include <QShortcut>

namespace kiro {

Help::Help(const QString &helpFile, const FileTests &quellin, DocumentLauncher &launcher, QObject *parent)
    : QObject(parent)
    , m_helpFile(helpFile)
    , m_quellin(quellin)
    , m_launcher(launcher)
{
}

// Defined here because deleting the HelpWindow needs its full type, which the header only
// declares.
Help::~Help() = default;

void Help::attach(QWidget *window, HelpTopic topic)
{
    // The shortcut is a child of `window` and goes away with it.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    QPointer<QWidget> asker(window);
    connect(f1, &QShortcut::activated, this, [this, topic, asker] { showTopic(topic, asker); });
}

void Help::showTopic(HelpTopic topic, QWidget *from)
{
    if (!m_helpFile.isEmpty() && m_quellin.FileExists(m_helpFile)) {
        m_launcher.RunDocument(from, m_helpFile);
        return;
    }
    if (!m_window)
        m_window = std::make_unique<HelpWindow>();
    m_window->showTopic(topic);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace kiro
