#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>

namespace kiro {

// Widths of display names in pixels, kept between layouts. A list is laid out anew after
// every edit, and mostly the same long names are measured again (a sort leaves every name
// as it was): each is shaped once per font. Window thread only.
class NameWidths {
public:
    // How wide `name` is under `metrics`; what other metrics measured is forgotten.
    int advance(const QFontMetrics &metrics, const QString &name)
    {
        if (!m_metrics || !(*m_metrics == metrics)) {
            m_metrics.emplace(metrics);
            m_widths.clear();
        }
        if (const auto known = m_widths.constFind(name); known != m_widths.constEnd())
            return *known;
        // Old names go all at once: a list's widest candidates are a few hundred names.
        if (m_widths.size() >= kKept)
            m_widths.clear();
        const int width = metrics.horizontalAdvance(name);
        m_widths.insert(name, width);
        return width;
    }

    static constexpr qsizetype kKept = 4096;

private:
    std::optional<QFontMetrics> m_metrics;
    QHash<QString, int> m_widths;
};

} // namespace kiro
