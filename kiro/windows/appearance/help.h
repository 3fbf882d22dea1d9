#pragma once

#include "logic/appearance/helptopic.h"

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace kiro {

class DocumentLauncher;
class HelpWindow;
class FileTests;

// Help for the player's windows. When the help file fixed at start exists, the
// desktop opens it; otherwise the pages built into the program open in the help
// window, at the topic of the window that asked.
class Help : public QObject {
    Q_OBJECT
public:
    // `helpFile` is the path fixed at start ("kiro.chm" beside the program). The
    // references must outlive this object.
    Help(const QString &helpFile, const FileTests &quellin, DocumentLauncher &launcher, QObject *parent = nullptr);
    ~Help() override;

    // Makes F1 in `window` (and every widget inside it) open `topic`.
    void attach(QWidget *window, HelpTopic topic);

    // Opens `topic`: the help file through the desktop when `FileExists` reports it,
    // else the help window, shown, raised and turned to the topic's page. `from`, the
    // window that asked, becomes the launcher's owner (may be null).
    void showTopic(HelpTopic topic, QWidget *from = nullptr);

    // The help window, or null before the first topic was shown in it.
    HelpWindow *window() const { return m_window.get(); }

private:
    QString m_helpFile;
    const FileTests &m_quellin;
    DocumentLauncher &m_launcher;
    std::unique_ptr<HelpWindow> m_window;
};

} // namespace kiro
