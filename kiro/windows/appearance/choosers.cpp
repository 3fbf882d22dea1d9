#include "windows/appearance/choosers.h"

#include <QColorDialog>
#include <QRegularExpression>
#include <QStringList>

namespace kiro {

ColourChooser standardColourChooser()
{
    return [](QWidget *owner, const QColor &start) -> std::optional<QColor> {
        // Qt's own dialog always shows the custom colours; a platform dialog might not.
        const QColor chosen = QColorDialog::getColor(start, owner, QString(), QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
}

QString qtFileFilter(const QString &classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last bracket, so the classic one goes.
        static const QRegularExpression bracket(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(bracket);
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace kiro
