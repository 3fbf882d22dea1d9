#pragma once

#include "interfaces/folderchooser.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kiro::test {

// Answers every BrowseFolder with `answer` ("" is a cancelled chooser) and records the
// calls.
class FakeFolderChooser final : public FolderChooser {
public:
    struct Call {
        QPointer<QWidget> owner;
        QString prompt;
        int root;
    };

    QString BrowseFolder(QWidget *owner, const QString &prompt, int root) override
    {
        calls.append({owner, prompt, root});
        return answer;
    }

    QString answer;
    QList<Call> calls;
};

} // namespace kiro::test
