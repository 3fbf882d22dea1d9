#pragma once

#include "interfaces/documentlauncher.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kiro::test {

// Records every document handed to the desktop instead of opening it.
class FakeDocumentLauncher final : public DocumentLauncher {
public:
    struct Call {
        QPointer<QWidget> owner;
        QString target;
    };

    bool RunDocument(QWidget *owner, const QString &target) override
    {
        calls.append({owner, target});
        return answer;
    }

    QList<Call> calls;
    bool answer = true;
};

} // namespace kiro::test
