#include "logic/listfiles/listundo.h"

namespace kiro {

namespace {

// Marks the list's own changes as those of a kept edit for as long as it lives.
class Editing {
public:
    explicit Editing(bool &flag) : m_flag(flag) { m_flag = true; }
    // Sets false rather than the earlier value, so two of these must not be nested on one flag.
    ~Editing() { m_flag = false; }
    Editing(const Editing &) = delete;
    Editing &operator=(const Editing &) = delete;

private:
    bool &m_flag;
};

} // namespace

ListUndo::ListUndo(PlayList &list, QObject *parent) : QObject(parent), m_list(list)
{
    connect(&m_list, &PlayList::changed, this, &ListUndo::listChanged);
}

bool ListUndo::endsHistory(ListChange::Kinds kinds)
{
    // Random marks come and go with playback, and names with tags and display modes:
    // the steps hold paths and positions, which neither moves.
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Reset);
}

void ListUndo::listChanged(const ListChange &change)
{
    if (m_editing)
        return;
    if (endsHistory(change.kinds)) {
        forget();
        return;
    }
    // A switch on the empty list re-derived nothing; the entries held aside are named
    // anew when they come back.
    if (change.kinds.testFlag(ListChange::Names) && m_list.isEmpty()) {
        for (Step &step : m_steps)
            step.renamed = step.renamed || step.kind == Step::Kind::Cleared;
    }
}

void ListUndo::push(Step &&step)
{
    m_steps.push_back(std::move(step));
    if (m_steps.size() > kSteps)
        m_steps.pop_front();
    // The size is 1 only when the history was empty before; at the limit a 21st step pushes out
    // the oldest and the size stays 20, so nothing is signalled.
    if (m_steps.size() == 1)
        Q_EMIT availabilityChanged(true);
}

void ListUndo::forget()
{
    if (m_steps.empty())
        return;
    m_steps.clear();
    Q_EMIT availabilityChanged(false);
}

void ListUndo::clear()
{
    if (m_list.isEmpty())
        return;
    Step step{Step::Kind::Cleared, {}, -1, {}, 0, {}, m_list.SelectedEntry(), false};
    {
        const Editing editing(m_editing);
        step.contents = m_list.takeContents();
    }
    push(std::move(step));
}

void ListUndo::removeAt(int index)
{
    if (index < 0 || index >= m_list.count())
        return;
    Step step{Step::Kind::Removed, {}, index, m_list.Path(index), 0, {}, m_list.SelectedEntry(), false};
    {
        const Editing editing(m_editing);
        m_list.removeAt(index);
    }
    push(std::move(step));
}

void ListUndo::replaceAndSort(int index, const QString &path)
{
    if (index < 0 || index >= m_list.count())
        return;
    Step step{Step::Kind::Replaced, {}, index, m_list.Path(index), 0, {}, m_list.SelectedEntry(), false};
    {
        const Editing editing(m_editing);
        m_list.replacePath(index, path);
        step.order = m_list.sort();
    }
    push(std::move(step));
}

void ListUndo::appendAndSort(const QStringList &paths)
{
    Step step{Step::Kind::Added, {}, -1, {}, int(paths.size()), {}, m_list.SelectedEntry(), false};
    {
        const Editing editing(m_editing);
        m_list.appendPaths(paths);
        step.order = m_list.sort();
    }
    push(std::move(step));
}

void ListUndo::unsort(const std::vector<int> &order)
{
    if (order.empty())
        return;
    // Inverts the permutation: the order {2, 0, 1} gives back[2] = 0, back[0] = 1 and back[1] = 2,
    // so back is {1, 2, 0}.
    std::vector<int> back(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        back[size_t(order[i])] = int(i);
    m_list.permute(back);
}

void ListUndo::undo()
{
    if (m_steps.empty())
        return;
    Step step = std::move(m_steps.back());
    m_steps.pop_back();
    {
        const Editing editing(m_editing);
        switch (step.kind) {
        case Step::Kind::Cleared:
            // The entries come back sorted for the mode in force: the older steps'
            // positions are of the order they had, and go when that sort moved one.
            if (m_list.restoreContents(std::move(step.contents), step.renamed))
                m_steps.clear();
            break;
        case Step::Kind::Removed:
            m_list.insertPaths(step.index, {step.path});
            break;
        case Step::Kind::Replaced:
            unsort(step.order);
            m_list.replacePath(step.index, step.path);
            break;
        case Step::Kind::Added:
            unsort(step.order);
            for (int i = 0; i < step.added; ++i)
                m_list.removeAt(m_list.count() - 1);
            break;
        }
        // A list given back whole brings its own selection, moved with any sort.
        if (step.kind != Step::Kind::Cleared)
            m_list.select(step.selected);
    }
    if (m_steps.empty())
        Q_EMIT availabilityChanged(false);
}

} // namespace kiro
