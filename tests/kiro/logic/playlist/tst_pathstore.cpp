#include "logic/playlist/playlist.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kiro;

namespace {

// Paths whose separators sit where the folder and tail split is easiest to get wrong.
const QStringList kPaths{
    QStringLiteral("/music/rock/a.mp3"), QStringLiteral("/b.mp3"),          QStringLiteral("c.mp3"),
    QStringLiteral("//d.mp3"),           QStringLiteral("rel/dir/e.mp3"),   QStringLiteral("dir/"),
    QStringLiteral("/"),                 QStringLiteral(""),                QStringLiteral("/x/y//f.mp3"),
    QStringLiteral("/ü/ä/ö é.mp3"),      QStringLiteral("/music/rock/g.mp3"), QStringLiteral("/music/pop/a.mp3"),
};

// Every entry must show GetDisplay of its own path under `mode`, and `expected` must
// be the paths in list order (sorted when `sorted`).
void checkEntries(const PlayList &list, int mode, QStringList expected, bool sorted)
{
    QCOMPARE(list.count(), int(expected.size()));
    QStringList actual;
    for (int i = 0; i < list.count(); ++i) {
        const QString path = list.Path(i);
        QCOMPARE(list.Display(i), GetDisplay(path, mode));
        QCOMPARE(list.data(list.index(i), PlayList::PathRole).toString(), path);
        actual.append(path);
    }
    if (sorted) {
        actual.sort();
        expected.sort();
    }
    QCOMPARE(actual, expected);
}

} // namespace

// The list keeps each path as a shared folder plus a tail of its own; whatever way a
// path came in and whatever modes it went through, it must come out whole and show the
// display name its path gives.
class TestPathStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void pathsSurviveEveryRoute_data()
    {
        QTest::addColumn<int>("loadMode");
        QTest::addColumn<bool>("built");
        for (int mode : {ShowFileName, ShowFolderAndFile, ShowFullPath}) {
            QTest::addRow("shared, mode %d", mode) << mode << false;
            QTest::addRow("built, mode %d", mode) << mode << true;
        }
    }

    void pathsSurviveEveryRoute()
    {
        QFETCH(int, loadMode);
        QFETCH(bool, built);
        PlayList list;
        list.setShowMode(loadMode);
        if (built) {
            PlayListBuilder b = list.builder();
            for (const QString &path : kPaths)
                b.append(path);
            list.appendBuilt(std::move(b));
        } else {
            list.appendPaths(kPaths);
        }
        checkEntries(list, loadMode, kPaths, false);
        // Through every pair of modes, and back.
        for (int mode : {ShowFullPath, ShowFileName, ShowFolderAndFile, ShowFullPath, ShowFolderAndFile}) {
            list.setShowMode(mode);
            list.SubDir();
            checkEntries(list, mode, kPaths, true);
        }
    }

    void builderMadeUnderAnotherMode()
    {
        // A builder made under mode 2 goes into a list that has since moved to mode 3
        // (tails must become whole paths) and the other way round; into an empty list
        // and into one that holds entries already.
        for (int from : {ShowFolderAndFile, ShowFullPath}) {
            const int to = from == ShowFullPath ? ShowFileName : ShowFullPath;
            PlayList list;
            list.setShowMode(from);
            PlayListBuilder first = list.builder();
            PlayListBuilder second = list.builder();
            for (const QString &path : kPaths) {
                first.append(path);
                second.append(path + QStringLiteral(".2"));
            }
            list.setShowMode(to);
            list.appendBuilt(std::move(first));
            list.insertBuilt(3, std::move(second));
            QVERIFY(first.isEmpty() && second.isEmpty());
            QStringList expected = kPaths;
            for (const QString &path : kPaths)
                expected.append(path + QStringLiteral(".2"));
            checkEntries(list, to, expected, true);
        }
    }

    void modeSetWithoutSubDirKeepsOldNames()
    {
        // Entries keep the names they were given until SubDir; new ones take the new mode.
        PlayList list;
        list.appendPaths({QStringLiteral("/m/x/a.mp3")});
        list.setShowMode(ShowFullPath);
        list.appendPaths({QStringLiteral("/m/y/b.mp3")});
        list.replacePath(0, QStringLiteral("/m/z/c.mp3"));
        QCOMPARE(list.Display(0), QStringLiteral("/m/z/c.mp3"));
        QCOMPARE(list.Display(1), QStringLiteral("/m/y/b.mp3"));
        list.setShowMode(ShowFileName);
        list.appendPaths({QStringLiteral("/m/w/d.mp3")});
        QCOMPARE(list.Display(1), QStringLiteral("/m/y/b.mp3"));
        QCOMPARE(list.Display(2), QStringLiteral("d.mp3"));
    }

    void manyRemovalsAndReplacements()
    {
        // Enough edits that the released paths outgrow the live ones and the store is
        // rebuilt; marks and names must come through the rebuild.
        PlayList list;
        PlayListBuilder b = list.builder();
        QStringList model;
        QList<bool> marks(20000, false);
        for (int i = 0; i < 20000; ++i) {
            const QString path = QStringLiteral("/library/artist %1/album %2/track %3.mp3").arg(i % 97).arg(i % 7).arg(i);
            b.append(path);
            model.append(path);
        }
        list.appendBuilt(std::move(b));
        QRandomGenerator rng(5);
        for (int step = 0; step < 30000 && list.count() > 1; ++step) {
            const int at = int(rng.bounded(list.count()));
            switch (rng.bounded(3)) {
            case 0:
                list.removeAt(at);
                model.removeAt(at);
                marks.removeAt(at);
                break;
            case 1:
                model[at] = QStringLiteral("/other/place %1/new %2.mp3").arg(step % 13).arg(step);
                list.replacePath(at, model[at]);
                marks[at] = false;
                break;
            default:
                list.setRandomDone(at, true);
                marks[at] = true;
                break;
            }
        }
        checkEntries(list, list.ShowMode(), model, false);
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.RandomDone(i), marks[i]);
        QCOMPARE(list.unmarkedCount(), int(marks.count(false)));
    }
};

QTEST_MAIN(TestPathStore)
#include "tst_pathstore.moc"
