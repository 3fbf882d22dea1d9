/*
 * Ties each help topic to a page in the program's Qt resources and to a title. A new topic needs
 * an entry in helpTopics() and a case in both switches.
 */
#include "logic/appearance/helptopic.h"

namespace kiro {

QList<HelpTopic> helpTopics()
{
    // Written by hand, since C++ cannot walk an enum; a topic left out still compiles.
    return {HelpTopic::MainWindow, HelpTopic::SearchDialog, HelpTopic::AddManyDialog,
            HelpTopic::BackgroundOptions, HelpTopic::CompactWindow};
}

QString helpTopicUrl(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::MainWindow:
        return QStringLiteral("qrc:/help/mainwindow.html");
    case HelpTopic::SearchDialog:
        return QStringLiteral("qrc:/help/search.html");
    case HelpTopic::AddManyDialog:
        return QStringLiteral("qrc:/help/addmany.html");
    case HelpTopic::BackgroundOptions:
        return QStringLiteral("qrc:/help/background.html");
    case HelpTopic::CompactWindow:
        return QStringLiteral("qrc:/help/compact.html");
    }
    // Reached only by a value outside the enumerators, such as a cast HelpTopic(9), which then
    // opens the contents page.
    return helpContentsUrl();
}

QString helpTopicTitle(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::MainWindow:
        return QStringLiteral("The main window");
    case HelpTopic::SearchDialog:
        return QStringLiteral("Searching for media files");
    case HelpTopic::AddManyDialog:
        return QStringLiteral("Adding many files");
    case HelpTopic::BackgroundOptions:
        return QStringLiteral("Background options");
    case HelpTopic::CompactWindow:
        return QStringLiteral("The small view");
    }
    // The same stray value gives a null title here, not a fallback text.
    return {};
}

QString helpContentsUrl()
{
    return QStringLiteral("qrc:/help/index.html");
}

} // namespace kiro
