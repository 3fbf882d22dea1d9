#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kiro {

// The main window's shared file dialog `FLE`. Every command that uses it sets the title,
// the filter and the file name, then shows it. The file-type position of the last
// confirmed use is kept in this one object, so it carries over between all callers;
// no caller sets it. The real dialog is outside/desktop/realfiledialog.h; tests script a
// fake.
class FileDialog {
public:
    enum class Mode { Open, Save };

    // One file type of a filter: its description as shown, and its patterns.
    struct FileType {
        QString description;
        QStringList patterns;
    };

    virtual ~FileDialog() = default;

    // Splits a filter of the form "description|patterns|description|patterns", the
    // patterns of one type separated by ";" and trimmed. A trailing description without
    // patterns is dropped. Empty text gives no types. The format is this dialog's, so
    // every caller reads it alike.
    static QList<FileType> parseFilter(const QString &filter)
    {
        QList<FileType> types;
        if (filter.isEmpty())
            return types;
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (QString &pattern : patterns)
                pattern = pattern.trimmed();
            types.append({parts.at(i), patterns});
        }
        return types;
    }

    void setDialogTitle(const QString &title) { m_title = title; }
    const QString &dialogTitle() const { return m_title; }
    void setFilter(const QString &filter) { m_filter = filter; }
    const QString &filter() const { return m_filter; }
    // Before showing: the name offered. After a confirmed show: the full path chosen.
    void setFileName(const QString &name) { m_fileName = name; }
    const QString &fileName() const { return m_fileName; }
    // The 1-based position of the file type chosen at the last confirmed show, whatever
    // the filter was then; 1 before any.
    int filterIndex() const { return m_filterIndex; }

    // Sets the title, the filter and an empty file name, then shows the dialog modally.
    // Open accepts existing files only; Save asks before an existing file is replaced and
    // adds no extension to the name typed. The chosen path, or nullopt when cancelled; on
    // a confirmed show fileName() and filterIndex() hold the choice, on cancel nothing
    // changes but the title, filter and name set.
    std::optional<QString> askOpen(const QString &title, const QString &filter)
    {
        return ask(Mode::Open, title, filter);
    }
    std::optional<QString> askSave(const QString &title, const QString &filter)
    {
        return ask(Mode::Save, title, filter);
    }

protected:
    // What the user confirmed: the full path and the 1-based position of the file type.
    struct Choice {
        QString fileName;
        int filterIndex = 1;
    };
    // Shows the dialog with the current title, filter, file name and, as the initial
    // type, filterIndex() (the first type when that is beyond the filter's types).
    // nullopt when the user cancels.
    virtual std::optional<Choice> present(Mode mode) = 0;

private:
    bool show(Mode mode)
    {
        std::optional<Choice> choice = present(mode);
        if (!choice)
            return false;
        m_fileName = choice->fileName;
        m_filterIndex = choice->filterIndex;
        return true;
    }
    std::optional<QString> ask(Mode mode, const QString &title, const QString &filter)
    {
        setDialogTitle(title);
        setFilter(filter);
        setFileName(QString());
        if (!show(mode))
            return std::nullopt;
        return m_fileName;
    }

    QString m_title;
    QString m_filter;
    QString m_fileName;
    int m_filterIndex = 1;
};

} // namespace kiro
