#pragma once

#include <QList>
#include <QString>

namespace kiro {

// The help pages: one for each window of the player.
enum class HelpTopic {
    MainWindow,
    SearchDialog,
    AddManyDialog,
    BackgroundOptions,
    CompactWindow,
};

// Every topic, in the order the contents list shows them.
QList<HelpTopic> helpTopics();

// The page of `topic` inside the program ("qrc:/help/....html").
QString helpTopicUrl(HelpTopic topic);

// The title of `topic` as the contents list shows it.
QString helpTopicTitle(HelpTopic topic);

// The contents page that links to every topic.
QString helpContentsUrl();

} // namespace kiro
