// The jump index as the keeper follows a list through its edits, checked row by row
// against an index made afresh from the list as it ends up.
#include "logic/jump/jumpkeeper.h"
#include "logic/jump/jumpresults.h"
#include "logic/playlist/playlist.h"

#include <QTest>

#include <numeric>

using namespace kiro;

namespace {

// Applies steps such as "insert 3 5000" to a list and its tags. Paths are numbered in
// the order they are made, so every entry's text differs.
class Steps {
public:
    Steps(PlayList &list, QHash<QString, TagInfo> &tags) : m_list(list), m_tags(tags) {}

    void run(const QString &step)
    {
        const QStringList w = step.split(u' ');
        const auto arg = [&](int i) { return w.value(i).toInt(); };
        const QString &what = w.front();
        if (what == u"insert")
            m_list.insertPaths(arg(1), paths(arg(2)));
        else if (what == u"build") {
            PlayListBuilder built = m_list.builder();
            for (const QString &path : paths(arg(2)))
                built.append(path);
            m_list.insertBuilt(arg(1), std::move(built));
        } else if (what == u"remove") {
            for (int i = 0; i < std::max(1, arg(2)); ++i)
                m_list.removeAt(arg(1));
        } else if (what == u"replace")
            m_list.replacePath(arg(1), paths(1).front());
        else if (what == u"sort")
            m_list.sort();
        else if (what == u"reverse") {
            std::vector<int> order(size_t(m_list.count()));
            std::iota(order.rbegin(), order.rend(), 0);
            m_list.permute(order);
        } else if (what == u"tag" || what == u"untag") {
            // Every `arg(2)`-th row from `arg(1)` on gains (or loses) tags.
            for (int row = arg(1); row < m_list.count(); row += std::max(1, arg(2))) {
                if (what == u"tag")
                    m_tags.insert(m_list.Path(row), TagInfo{QStringLiteral("Title %1").arg(m_made++),
                                                            QStringLiteral("Ärtist"), QStringLiteral("Album"), 1, 0});
                else
                    m_tags.remove(m_list.Path(row));
            }
            m_list.tagsChanged();
        } else if (what == u"retake") {
            PlayList::Contents contents = m_list.takeContents();
            m_list.restoreContents(std::move(contents), true);
        } else if (what == u"clear")
            m_list.clear();
        else if (what == u"mode") {
            m_list.setShowMode(arg(1));
            m_list.SubDir();
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

private:
    QStringList paths(int n)
    {
        QStringList made;
        for (int i = 0; i < n; ++i, ++m_made)
            made.append(QStringLiteral("/m/Fólder %1/Song %2 %3.mp3").arg(m_made % 37).arg(m_made).arg(m_made * 7919 % 1000));
        return made;
    }

    PlayList &m_list;
    QHash<QString, TagInfo> &m_tags;
    int m_made = 0;
};

struct Case {
    const char *name;
    QStringList steps;
};

std::vector<Case> cases()
{
    return {
        {"a few rows at the end, front and middle", {"insert 0 10", "insert 10 3", "insert 0 2", "insert 7 1"}},
        {"many rows, folded by the workers", {"build 0 6000", "insert 100 3000"}},
        {"removed rows", {"insert 0 50", "remove 0", "remove 48", "remove 20 5"}},
        {"replaced rows", {"insert 0 20", "replace 0", "replace 19", "replace 7"}},
        {"sorted and reversed", {"insert 0 300", "sort", "reverse", "insert 5 2", "sort"}},
        {"edits while the workers fold", {"build 0 9000", "remove 10 30", "insert 4000 5", "reverse",
                                         "replace 3", "insert 0 2500", "sort", "remove 8000 40"}},
        {"tags gained, changed and lost", {"insert 0 40", "tag 0 3", "tag 1 5", "untag 0 6", "sort"}},
        {"tags over many rows", {"build 0 5000", "tag 0 7", "insert 0 3", "tag 2 11"}},
        {"list taken and given back, cleared", {"insert 0 30", "retake", "insert 3 4", "clear", "insert 0 5"}},
        {"display mode switch", {"insert 0 40", "mode 1", "mode 3", "tag 0 2"}},
        {"most rows removed: pieces compacted", {"build 0 5000", "remove 100 3500", "insert 0 10", "remove 0 9"}},
    };
}

} // namespace

class TestJumpKeeper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsEdits_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("waitForBackground"); // else makeCurrent() at once
        QTest::addColumn<bool>("firstUse");          // the keeper starts halfway through
        for (const auto &c : cases()) {
            QTest::addRow("%s, in the background", c.name) << c.steps << true << false;
            QTest::addRow("%s, made current", c.name) << c.steps << false << false;
            QTest::addRow("%s, first used halfway", c.name) << c.steps << true << true;
        }
    }
    void followsEdits()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, waitForBackground);
        QFETCH(bool, firstUse);
        PlayList list;
        QHash<QString, TagInfo> tags;
        list.setTags(&tags);
        JumpKeeper keeper(list, &tags, firstUse ? JumpKeeper::Start::OnFirstUse : JumpKeeper::Start::Now);
        Steps apply(list, tags);
        const qsizetype firstUseAt = firstUse ? steps.size() / 2 : 0;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (firstUse && i == firstUseAt) {
                // Nothing was held before the first use: then the whole list at once.
                QCOMPARE(keeper.index().count(), 0);
                QVERIFY(!keeper.isCurrent());
                keeper.makeCurrent();
                QVERIFY(keeper.isCurrent());
            }
            apply.run(steps[i]);
            if (QTest::currentTestFailed())
                return;
            if (!firstUse || i >= firstUseAt)
                QCOMPARE(keeper.index().count(), list.count());
        }
        if (waitForBackground)
            QTRY_VERIFY_WITH_TIMEOUT(keeper.isCurrent(), 20000);
        else
            keeper.makeCurrent();
        QVERIFY(keeper.isCurrent());

        const JumpIndex fresh(list.count(), [&](int row, QStringList &parts) {
            parts << list.Path(row);
            const auto found = tags.constFind(list.Path(row));
            if (found != tags.cend())
                parts << found->title << found->artist << found->album;
        });
        for (int row = 0; row < list.count(); ++row) {
            if (keeper.index().folded(row) != fresh.folded(row))
                QFAIL(qPrintable(QStringLiteral("row %1: \"%2\", afresh \"%3\"")
                                     .arg(row)
                                     .arg(QString::fromUtf8(keeper.index().folded(row)))
                                     .arg(QString::fromUtf8(fresh.folded(row)))));
        }
        // The byte sets agree with the texts: a letter's matches are a scan's.
        for (const char *query : {"a", "7", "o", "artist", "song 1"}) {
            const std::vector<QByteArray> words = jumpWords(QString::fromUtf8(query));
            QCOMPARE(keeper.index().match(words), fresh.match(words));
        }
        // Removed rows give their room back, at most half of what is kept being unused.
        QVERIFY2(keeper.index().textBytes() <= 2 * fresh.textBytes() + 4096,
                 qPrintable(QStringLiteral("%1 bytes kept for %2").arg(keeper.index().textBytes()).arg(fresh.textBytes())));
    }

    // Tags read in a mode that names entries by their files change no name, so the list
    // tells nothing: the window's word that tags arrived still brings them into the index.
    void tagsReadOutsideTheTitleMode()
    {
        PlayList list;
        QHash<QString, TagInfo> tags;
        list.setTags(&tags);
        list.appendPaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
        JumpKeeper keeper(list, &tags, JumpKeeper::Start::OnFirstUse);
        keeper.makeCurrent();
        const std::vector<QByteArray> words = jumpWords(QStringLiteral("zebra"));
        QVERIFY(keeper.index().match(words).empty());
        TagInfo song;
        song.title = QStringLiteral("Zebra");
        tags.insert(QStringLiteral("/m/b.mp3"), song);
        keeper.tagsChanged();
        QTRY_VERIFY_WITH_TIMEOUT(keeper.isCurrent(), 20000);
        QCOMPARE(keeper.index().match(words).size(), size_t(1));
    }

    // The matches of a query shown while the list is edited are, after each edit, those
    // of a scan of the index as it is then, and once it is current those of a fresh one.
    void resultsFollowEdits_data()
    {
        QTest::addColumn<QStringList>("steps");
        for (const auto &c : cases())
            QTest::newRow(c.name) << c.steps;
    }
    void resultsFollowEdits()
    {
        QFETCH(QStringList, steps);
        PlayList list;
        QHash<QString, TagInfo> tags;
        list.setTags(&tags);
        JumpKeeper keeper(list, &tags);
        JumpResults results(keeper);
        Steps apply(list, tags);
        const QString query = QStringLiteral("o 1");
        const std::vector<QByteArray> words = jumpWords(query);
        results.setQuery(query);
        const auto shown = [&] {
            std::vector<int> rows;
            for (int r = 0; r < results.rowCount(); ++r)
                rows.push_back(results.listRow(r));
            return rows;
        };
        for (const QString &step : steps) {
            apply.run(step);
            QCOMPARE(shown(), keeper.index().match(words));
        }
        QTRY_VERIFY_WITH_TIMEOUT(keeper.isCurrent(), 20000);
        const JumpIndex fresh(list.count(), [&](int row, QStringList &parts) {
            parts << list.Path(row);
            const auto found = tags.constFind(list.Path(row));
            if (found != tags.cend())
                parts << found->title << found->artist << found->album;
        });
        QCOMPARE(shown(), fresh.match(words));
    }
};

QTEST_GUILESS_MAIN(TestJumpKeeper)
#include "tst_jumpkeeper.moc"
