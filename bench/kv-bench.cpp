// Loads a configuration file, then looks up every name in file order, timing both.
// Usage: kv-bench FILE
// Prints: <names> names, load <ms> ms, lookups <ms> ms
//
// The names are taken from the file a second time, as a reader of the file would:
// each non-empty line (ended by CR or CR LF) up to its first "=", Windows-1252.

#include "kv/configfile.h"
#include "kv/error.h"
#include "kv/textcodec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv-bench FILE\n");
        return 2;
    }
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    kv::ConfigFile table;
    QElapsedTimer timer;
    try {
        timer.start();
        table.ConfigLoad(fileName);
    } catch (const kv::Error &e) {
        std::fprintf(stderr, "kv-bench: error %d: %s\n", e.number(), e.what());
        return 1;
    }
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kv-bench: cannot read the file again\n");
        return 1;
    }
    QString name;
    qsizetype names = 0;
    qsizetype checksum = 0;
    const auto lookUp = [&](QByteArrayView line) {
        if (line.isEmpty())
            return;
        const QByteArrayView nameBytes = line.first(line.indexOf('='));
        name.resize(nameBytes.size());
        kv::TextCodec::decodeWindows1252Into(nameBytes, name);
        checksum += table.GetValue(name).size();
        ++names;
    };
    // In pieces, a line cut by a piece's end carried over to the next.
    QByteArray pending;
    bool skipLf = false;
    for (;;) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            break;
        pending += piece;
        qsizetype start = 0;
        if (skipLf && pending.startsWith('\n'))
            start = 1;
        skipLf = false;
        for (;;) {
            const qsizetype cr = pending.indexOf('\r', start);
            if (cr < 0)
                break;
            lookUp(QByteArrayView(pending).sliced(start, cr - start));
            start = cr + 1;
            if (start == pending.size())
                skipLf = true;
            else if (pending[start] == '\n')
                ++start;
        }
        pending.remove(0, start);
    }
    lookUp(pending);
    const double lookupMs = double(timer.nsecsElapsed()) / 1e6;

    std::printf("%lld names, load %.2f ms, lookups %.2f ms\n", static_cast<long long>(names), loadMs, lookupMs);
    return checksum < 0 ? 1 : 0;
}
