// The jump window's matching rules as a table, and its narrowing against a full scan.
#include "logic/jump/jumpindex.h"
#include "logic/jump/jumpresults.h"
#include "logic/playlist/playlist.h"

#include <QRandomGenerator>

#include <algorithm>
#include <QTest>

using namespace kiro;

// Tests the search at three levels: JumpIndex for matching a single entry, jumpNarrows() for
// comparing two queries, and JumpResults for the rows shown while the query or the list changes.
class TestJumpIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("tags"); // title, artist, album
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        const QStringList none;
        const QStringList tagged{QStringLiteral("Halo"), QStringLiteral("Beyoncé"), QStringLiteral("I Am")};
        QTest::newRow("empty query") << "/m/a.mp3" << none << "" << true;
        // Blanks yield no words, and with no word to fail every entry matches, just as for the
        // empty query.
        QTest::newRow("blanks only") << "/m/a.mp3" << none << "   " << true;
        QTest::newRow("file name") << "/m/Rock/gamma.ogg" << none << "gamma" << true;
        QTest::newRow("folder") << "/m/Rock/gamma.ogg" << none << "rock" << true;
        QTest::newRow("case") << "/m/rock/Gamma.ogg" << none << "GAMMA" << true;
        QTest::newRow("accent typed, none in name") << "/m/Cafe.mp3" << none << "café" << true;
        QTest::newRow("accent in name, none typed") << "/m/Café del Mar.mp3" << none << "cafe" << true;
        QTest::newRow("upper accent") << "/m/ÉTÉ.flac" << none << "ete" << true;
        // Each word is looked for on its own and may be part of a longer one: "gam" is found in
        // the file name and "rock" in the folder.
        QTest::newRow("every word") << "/m/Rock/gamma.ogg" << none << "gam rock" << true;
        QTest::newRow("one word missing") << "/m/Rock/gamma.ogg" << none << "gamma jazz" << false;
        QTest::newRow("word order free") << "/m/Rock/gamma.ogg" << none << "ogg rock" << true;
        QTest::newRow("not there") << "/m/Rock/gamma.ogg" << none << "delta" << false;
        QTest::newRow("title tag") << "/m/01.mp3" << tagged << "halo" << true;
        QTest::newRow("artist tag, accent") << "/m/01.mp3" << tagged << "beyonce" << true;
        // Different words may be found in different parts: "am" in the album and "01" in the path.
        QTest::newRow("album and path") << "/m/01.mp3" << tagged << "am 01" << true;
        // The path ends in "mp3" and the title begins with "Halo". Joining the parts without a
        // break would make this match, so a word has to lie within one part.
        QTest::newRow("no word spans two parts") << "/m/01.mp3" << tagged << "mp3halo" << false;
        QTest::newRow("tags unknown") << "/m/01.mp3" << none << "halo" << false;
        QTest::newRow("non-latin") << "/m/Чайковский.flac" << none << "чайков" << true;
    }
    void matching()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, tags);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        // An index of one entry, whose callback supplies the path first and then the tags, if any.
        // The match result is therefore either that single row or empty.
        const JumpIndex index(1, [&](int, QStringList &parts) { parts << path << tags; });
        QCOMPARE(index.match(jumpWords(query)).size() == 1, matches);
    }

    // A query narrows the one before it when everything it matches was already matched, so the
    // earlier result can be searched instead of the whole list. "bc" to "abc" qualifies because
    // any text holding "abc" also holds "bc". "abc" to "ab" doesn't, since entries with "ab" but
    // no "c" were dropped. An empty query matched everything, so going from it narrows and going
    // back to it does not.
    void narrows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("letter added") << "ab" << "abc" << true;
        QTest::newRow("word added") << "ab" << "ab cd" << true;
        QTest::newRow("letter in front") << "bc" << "abc" << true;
        QTest::newRow("letter removed") << "abc" << "ab" << false;
        QTest::newRow("word changed") << "ab" << "ax" << false;
        QTest::newRow("from nothing") << "" << "a" << true;
        QTest::newRow("to nothing") << "a" << "" << false;
    }
    void narrows()
    {
        QFETCH(QString, before);
        QFETCH(QString, now);
        QFETCH(bool, narrows);
        QCOMPARE(jumpNarrows(jumpWords(before), jumpWords(now)), narrows);
    }

    // Typing, deleting and retyping over a list large enough for several threads gives
    // exactly what a fresh scan of the whole list gives, in list order.
    void resultsAgreeWithFullScan()
    {
        PlayList list;
        QStringList paths;
        // The global generator is seeded afresh in each run, so the names differ from run to run
        // and the expected rows have to be computed, not written down.
        auto *random = QRandomGenerator::global();
        const QString letters = QStringLiteral("abcdeé");
        for (int i = 0; i < 30000; ++i) {
            QString name;
            for (int j = 0; j < 8; ++j)
                name.append(letters[random->bounded(int(letters.size()))]);
            paths.append(QStringLiteral("/music/%1/%2.mp3").arg(i % 7).arg(name));
        }
        list.appendPaths(paths);
        JumpResults results(list);
        // The order matters, as one JumpResults carries its state from query to query. The first
        // four queries narrow step by step, the next two widen again, and the rest change the
        // word, lengthen it and clear it.
        const QStringList typed{"a", "ab", "abe", "abe 3", "abe", "ab", "e", "eé", ""};
        for (const QString &query : typed) {
            results.setQuery(query);
            // Built anew for each query, so it has no earlier result to lean on.
            const JumpIndex fresh(list.count(), [&](int row, QStringList &parts) { parts << list.Path(row); });
            const std::vector<int> expected = fresh.match(jumpWords(query));
            // With no query every row is shown, so comparing the counts is enough.
            if (query.isEmpty()) {
                QCOMPARE(results.rowCount(), list.count());
                continue;
            }
            QCOMPARE(size_t(results.rowCount()), expected.size());
            // Samples every 97th row to keep the test quick. The counts were compared first, and a
            // mismatch would have returned, so the index stays within the expected rows.
            for (int r = 0; r < results.rowCount(); r += 97)
                QCOMPARE(results.listRow(r), expected[size_t(r)]);
        }
    }

    // Over a list long enough to be split among threads, part of it kept folder by folder
    // and part as whole shared paths, every query shows exactly the entries whose folded
    // path holds each word, checked one entry at a time: letters and digits (answered
    // without reading the text), bytes that share their bit with others, accents,
    // queries growing, shrinking and changing, and the list growing under a query.
    void agreesWithEntryByEntryCheck()
    {
        // A fixed seed gives the same paths in every run, so a failing query can be repeated.
        QRandomGenerator random(18);
        const QString letters = QStringLiteral("abcdé7._(Ж");
        // Numbers continue from `first`, so later batches carry on the folder and suffix cycles.
        // Entry 30000 goes in folder 9 (30000 % 13) and ends in " 3.mp3" (30000 % 101).
        auto somePaths = [&](int count, int first) {
            QStringList paths;
            for (int i = first; i < first + count; ++i) {
                QString name;
                for (int j = 0; j < 6; ++j)
                    name.append(letters[random.bounded(int(letters.size()))]);
                paths.append(QStringLiteral("/m/%1/%2 %3.mp3").arg(i % 13).arg(name).arg(i % 101));
            }
            return paths;
        };
        PlayList list;
        // The first 30000 entries go in through a builder and the next 20000 through
        // appendPaths(), so that one list holds both kinds of storage. The builder is moved from
        // and must not be used again.
        PlayListBuilder built = list.builder();
        for (const QString &path : somePaths(30000, 0))
            built.append(path);
        list.appendBuilt(std::move(built));
        list.appendPaths(somePaths(20000, 30000));

        JumpResults results(list);
        // Works out the expected rows without JumpIndex: it folds each whole path and looks for
        // every word in it. An empty query has no words, so all_of holds for each row and the full
        // list is expected.
        auto check = [&](const QString &query) {
            results.setQuery(query);
            const std::vector<QByteArray> words = jumpWords(query);
            std::vector<int> expected;
            for (int row = 0; row < list.count(); ++row) {
                const QByteArray text = foldForJump(list.Path(row));
                if (std::all_of(words.begin(), words.end(), [&](const QByteArray &w) { return text.contains(w); }))
                    expected.push_back(row);
            }
            std::vector<int> shown;
            for (int r = 0; r < results.rowCount(); ++r)
                shown.push_back(results.listRow(r));
            // Compares complete row lists, so a wrong order or a repeated row fails as well as a
            // missing one. On failure this returns from the lambda only, not from the test.
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("query \"%1\": %2 shown, %3 expected")
                                                       .arg(query).arg(shown.size()).arg(expected.size())));
        };
        const QStringList typed{"a", "a7", "a7 .", "a7", "_", "(", "e", "é", "ж", "c b", "cé", "",
                                "7", "77", "12", "zz", "m/1"};
        for (const QString &query : typed) {
            check(query);
            // Stops at the first bad query, since the failure inside check() did not leave this
            // function.
            if (QTest::currentTestFailed())
                return;
        }
        // The query "m/1" is still in force from the end of the loop, so setting it again must
        // bring in the new entries and not repeat the old result. It matches folders 1, 10, 11 and
        // 12.
        list.appendPaths(somePaths(5000, 50000));
        check(QStringLiteral("m/1"));
    }

    // The list's known tags are searched beside its paths, each a part of its own, and
    // entries folded by the list's own pieces (folder, then the rest) match whole paths.
    void listTagsAreSearched()
    {
        PlayList list;
        list.appendPaths({"/m/Pop/01.mp3", "/m/Pop/02.mp3"});
        QHash<QString, TagInfo> tags;
        // Tags are keyed by full path. Only the second entry has any, so the first can be found by
        // its path alone.
        tags.insert(QStringLiteral("/m/Pop/02.mp3"), TagInfo{QStringLiteral("Halo"), QStringLiteral("Beyoncé"), QStringLiteral("I Am"), 2, 0});
        JumpResults results(list, &tags);
        // "beyonce halo" finds its words in two different tags, whereas "halobeyonce" would need
        // one word to run from title into artist. "pop/0" crosses from folder to file name, which
        // must work because both belong to the path.
        const struct {
            const char *query;
            std::vector<int> rows;
        } cases[] = {
            {"beyonce halo", {1}},
            {"pop/0", {0, 1}},
            {"m/pop/01", {0}},
            {"mp3halo", {}},
            {"halobeyonce", {}},
        };
        for (const auto &c : cases) {
            results.setQuery(QString::fromUtf8(c.query));
            std::vector<int> shown;
            for (int r = 0; r < results.rowCount(); ++r)
                shown.push_back(results.listRow(r));
            QVERIFY2(shown == c.rows, c.query);
        }
    }

    // An edit of the list while a query is shown is seen at once.
    void listEditsAreSeen()
    {
        PlayList list;
        list.appendPaths({"/m/alpha.mp3", "/m/beta.mp3"});
        JumpResults results(list);
        results.setQuery("beta");
        QCOMPARE(results.rowCount(), 1);
        QCOMPARE(results.listRow(0), 1);
        // The query is not set again. The new entry matches at row 0 and pushes beta.mp3 from row
        // 1 to row 2, so the stored row numbers have to move too.
        list.insertPaths(0, {"/m/betamax.mp3"});
        QCOMPARE(results.rowCount(), 2);
        QCOMPARE(results.listRow(0), 0);
        QCOMPARE(results.listRow(1), 2);
        // Brings beta.mp3 back to row 1, and the model's text for its only result must be that
        // entry's display text.
        list.removeAt(0);
        QCOMPARE(results.rowCount(), 1);
        QCOMPARE(results.data(results.index(0)).toString(), list.Display(1));
    }
};

QTEST_GUILESS_MAIN(TestJumpIndex)
#include "tst_jumpindex.moc"
