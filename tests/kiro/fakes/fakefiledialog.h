#pragma once

#include "interfaces/filedialog.h"

#include <QList>
#include <QString>
#include <optional>

namespace kiro::test {

// The shared file dialog with scripted answers. Each show takes the next answer: a path
// with the 1-based file type the user picks (std::nullopt for the type keeps the one
// offered), or Cancel. With no answers left it cancels. Every show is recorded with what
// the caller had set up.
class FakeFileDialog final : public FileDialog {
public:
    struct Answer {
        bool confirm = false;
        QString fileName;
        std::optional<int> type;
    };
    static Answer choose(const QString &fileName, std::optional<int> type = std::nullopt)
    {
        return {true, fileName, type};
    }
    static Answer cancel() { return {}; }

    struct Shown {
        Mode mode;
        QString title;
        QString filter;
        QString fileName;
        int offeredType;
    };

    QList<Answer> answers;
    QList<Shown> shown;

protected:
    std::optional<Choice> present(Mode mode) override
    {
        shown.append({mode, dialogTitle(), filter(), fileName(), filterIndex()});
        if (answers.isEmpty())
            return std::nullopt;
        const Answer answer = answers.takeFirst();
        if (!answer.confirm)
            return std::nullopt;
        return Choice{answer.fileName, answer.type.value_or(filterIndex())};
    }
};

} // namespace kiro::test
