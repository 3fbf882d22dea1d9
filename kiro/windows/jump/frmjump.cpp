#include "windows/jump/frmjump.h"

#include "logic/playlist/playlist.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace kiro {

frmJump::frmJump(PlayList &list, TagsView tags, QWidget *parent)
    : QDialog(parent), m_results(list, tags), m_text(new QLineEdit(this)), m_matches(new QListView(this))
{
    setUp();
}

frmJump::frmJump(JumpKeeper &keeper, QWidget *parent)
    : QDialog(parent), m_results(keeper), m_text(new QLineEdit(this)), m_matches(new QListView(this))
{
    setUp();
}

void frmJump::setUp()
{
    setWindowTitle(tr("Jump to file"));
    m_text->setPlaceholderText(tr("Words of the name, folder, title or artist"));
    m_text->setClearButtonEnabled(true);
    m_matches->setModel(&m_results);
    m_matches->setUniformItemSizes(true); // a million rows lay out without measuring each
    // Laid out in batches between events, so a match list of half a million rows shows
    // its first rows at once.
    m_matches->setLayoutMode(QListView::Batched);
    m_matches->setBatchSize(2000);
    m_matches->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_matches->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_matches);
    resize(520, 420);

    m_text->installEventFilter(this);
    connect(m_text, &QLineEdit::textChanged, this, &frmJump::queryChanged);
    connect(m_matches->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { choose(current.row()); });
    connect(m_matches, &QListView::activated, this, [this](const QModelIndex &i) { play(i.row()); });
    connect(m_matches, &QListView::doubleClicked, this, [this](const QModelIndex &i) { play(i.row()); });
}

void frmJump::start(int row)
{
    m_text->clear();
    m_results.setQuery(QString());
    m_results.prepare();
    const int shown = m_results.resultRow(row);
    if (shown >= 0)
        m_matches->setCurrentIndex(m_results.index(shown));
    m_text->setFocus();
}

void frmJump::queryChanged(const QString &text)
{
    // The chosen entry stays chosen while it still matches; otherwise the first match.
    const int before = m_results.listRow(chosenResult());
    m_results.setQuery(text);
    const int kept = m_results.resultRow(before);
    if (m_results.rowCount() > 0)
        m_matches->setCurrentIndex(m_results.index(kept >= 0 ? kept : 0));
}

int frmJump::chosenResult() const
{
    const QModelIndex current = m_matches->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void frmJump::choose(int resultRow)
{
    const int row = m_results.listRow(resultRow);
    if (row >= 0)
        Q_EMIT entryChosen(row);
}

void frmJump::play(int resultRow)
{
    const int row = m_results.listRow(resultRow);
    if (row < 0)
        return;
    accept();
    Q_EMIT playRequested(row);
}

void frmJump::hideEvent(QHideEvent *event)
{
    // A closed window searches nothing: every later edit of the list (a search adds
    // thousands of rows) would otherwise test rows, or search the whole list again, for
    // a query nobody sees.
    m_text->clear();
    QDialog::hideEvent(event);
}

bool frmJump::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Moving through the matches never takes the cursor out of the text box.
        QCoreApplication::sendEvent(m_matches, event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        play(chosenResult());
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

} // namespace kiro
