// kiro-jumpbench LIST WORD
//
// Fills a play list with the lines of LIST, opens the real jump window over it
// (offscreen) and types WORD into it letter by letter, as a user would. For each
// keystroke prints the time until the matches are shown (the key handled and the
// match list painted), then "slowest <ms> ms". The program prints when the window is
// open and when the list is indexed, and types from then on. Last, with the word still
// shown, it adds 20 entries one at a time, as 20 files opened from outside would, and
// prints how long they took.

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
    kiro::PlayListBuilder built = list.builder();
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        built.append(QString::fromUtf8(line));
    }
    list.appendBuilt(std::move(built));

    kiro::frmJump window(list, nullptr);
    QElapsedTimer opening;
    opening.start();
    window.show();
    window.start(0);
    QCoreApplication::processEvents();
    std::printf("window open in %lld ms\n", static_cast<long long>(opening.elapsed()));
    // A user reads the window before typing; the first word should find the list folded.
    while (!window.results().isReady())
        QThread::msleep(5);
    std::printf("list indexed %lld ms after the key that opened it\n", static_cast<long long>(opening.elapsed()));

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
    return 0;
}
