#include "outside/desktop/realfiledialog.h"

#include <QFileDialog>

namespace kiro {

RealFileDialog::RealFileDialog(QWidget *owner)
    : m_owner(owner)
{
}

void RealFileDialog::setOwner(QWidget *owner)
{
    m_owner = owner;
}

QStringList RealFileDialog::qtNameFilters(const QString &filter)
{
    QStringList filters;
    for (const FileType &type : parseFilter(filter)) {
        QStringList patterns = type.patterns;
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last bracket.
        filters.append(type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters;
}

std::optional<FileDialog::Choice> RealFileDialog::present(Mode mode)
{
    QFileDialog dialog(m_owner, dialogTitle());
    // Every command waits for the answer, so no other window of the program may start
    // one meanwhile; the owner only places the dialog.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (mode == Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }

    const QStringList filters = qtNameFilters(filter());
    int initial = filterIndex();
    if (initial < 1 || initial > filters.size())
        initial = 1;
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(initial - 1));
    }
    if (!fileName().isEmpty())
        dialog.selectFile(fileName());

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // With the details hidden Qt may report the type as shown, without its patterns.
    const QString selected = dialog.selectedNameFilter();
    qsizetype chosen = filters.indexOf(selected);
    if (chosen < 0) {
        const QList<FileType> types = parseFilter(filter());
        for (qsizetype i = 0; i < types.size() && chosen < 0; ++i) {
            if (types.at(i).description.trimmed() == selected.trimmed())
                chosen = i;
        }
    }
    return Choice{files.first(), chosen >= 0 ? int(chosen) + 1 : initial};
}

} // namespace kiro
