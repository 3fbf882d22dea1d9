// kiro-jumpbench LIST WORD
//
// Fills a play list with the lines of LIST, opens the real jump window over it
// (offscreen) and types WORD into it letter by letter, as a user would. For each
// keystroke prints the time until the matches are shown (the key handled and the
// match list painted), then "slowest <ms> ms". As in the player, the jump index is made
// at the first opening of the window (made then too), which folds the whole list, and
// kept current from then on: the program prints how long that first opening took, then
// closes the window, adds an entry, opens it again and prints how long that took, and
// types from then on. Last, with the word still shown, it adds 20 entries one at a time,
// as 20 files opened from outside would, and prints how long they took.

#include "logic/jump/jumpkeeper.h"
#include "logic/playlist/playlist.h"
#include "windows/jump/frmjump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kiro-jumpbench LIST WORD\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kiro-jumpbench: cannot read %s\n", argv[1]);
        return 1;
    }
    kiro::PlayList list;
    // How long the keeper takes to hear of a change, between a listener before it and
    // one after it.
    QElapsedTimer heard;
    qint64 longestFollow = 0;
    QObject::connect(&list, &kiro::PlayList::changed, [&heard] { heard.start(); });
    kiro::JumpKeeper keeper(list, {}, kiro::JumpKeeper::Start::OnFirstUse);
    QObject::connect(&list, &kiro::PlayList::changed,
                     [&] { longestFollow = std::max(longestFollow, heard.nsecsElapsed()); });
    QElapsedTimer filling;
    filling.start();
    kiro::PlayListBuilder built = list.builder();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        built.append(QString::fromUtf8(line));
    }
    list.appendBuilt(std::move(built));
    std::printf("list read in %lld ms\n", static_cast<long long>(filling.elapsed()));
    QCoreApplication::processEvents();

    QElapsedTimer opening;
    opening.start();
    kiro::frmJump window(keeper);
    window.show();
    window.start(0);
    QCoreApplication::processEvents();
    std::printf("first opening, the whole list folded, in %lld ms\n", static_cast<long long>(opening.elapsed()));
    window.hide();
    QCoreApplication::processEvents();
    list.appendPaths({QStringLiteral("/music/Opened/while closed.flac")});
    // The event loop runs as in the player: the index follows in its slices, each of
    // which holds the window thread for a moment only.
    longestFollow = 0;
    qint64 longestHold = 0;
    while (!keeper.isCurrent()) {
        QElapsedTimer held;
        held.start();
        QCoreApplication::processEvents();
        longestHold = std::max(longestHold, held.nsecsElapsed());
        QThread::usleep(200);
    }
    opening.start();
    window.show();
    window.start(0);
    QCoreApplication::processEvents();
    std::printf("window open again in %lld ms (the event loop held at most %.1f ms meanwhile)\n",
                static_cast<long long>(opening.elapsed()), double(longestHold) / 1e6);

    const QString word = QString::fromLocal8Bit(argv[2]);
    qint64 slowest = 0;
    for (QChar letter : word) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(window.textBox(), letter.toLatin1());
        window.matchList()->viewport()->repaint();
        QCoreApplication::processEvents();
        const qint64 ms = timer.elapsed();
        slowest = std::max(slowest, ms);
        std::printf("'%c': %d matches in %lld ms\n", letter.toLatin1(), window.results().rowCount(),
                    static_cast<long long>(ms));
    }
    std::printf("slowest %lld ms over %d entries\n", static_cast<long long>(slowest), list.count());

    QElapsedTimer adding;
    adding.start();
    for (int i = 0; i < 20; ++i) {
        list.appendPaths({QStringLiteral("/music/Opened/%1 %2.flac").arg(i).arg(word)});
        window.matchList()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    std::printf("20 additions with the window open in %lld ms, %d matches\n",
                static_cast<long long>(adding.elapsed()), window.results().rowCount());
    std::printf("the index followed each addition in at most %.1f ms\n", double(longestFollow) / 1e6);
    return 0;
}
