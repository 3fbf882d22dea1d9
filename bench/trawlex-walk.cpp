// trawlex-walk START PATTERNS [THREADS]
// Runs one folder search and prints every found path in order, one per line; messages
// go to standard error. THREADS sets how many threads read folders ahead (0: none, every
// folder read when the walk reaches it); without it the search reads ahead as the player's
// does. When START cannot be read it prints the error's number and
// description on standard error and exits with 1. For benchmarks and debugging.

#include "trawlex/error.h"
#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/posixfolderreader.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

class PrintedList final : public trawlex::ResultList {
public:
    bool AddItem(const QString &text) override
    {
        const QByteArray line = QFile::encodeName(text);
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        return true;
    }
};

class IgnoredCaption final : public trawlex::StatusCaption {
public:
    void setCaption(const QString &) override {}
};

class StderrMessages final : public trawlex::MessageSink {
public:
    void showMessage(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: trawlex-walk START PATTERNS [THREADS]\n");
        return 2;
    }
    trawlex::ReadAheadOptions options;
    if (argc == 4) {
        bool ok = false;
        options.threads = QString::fromLocal8Bit(argv[3]).toInt(&ok);
        if (!ok || options.threads < 0) {
            std::fprintf(stderr, "trawlex-walk: THREADS must be a whole number\n");
            return 2;
        }
        if (options.threads == 0)
            options = trawlex::ReadAheadOptions::none();
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    StderrMessages messages;
    PrintedList list;
    IgnoredCaption caption;
    trawlex::PosixFolderReader reader;
    trawlex::FS fs(messages, reader, options);
    try {
        fs.SearchFile(list, QFile::decodeName(argv[1]), QString::fromLocal8Bit(argv[2]), caption);
    } catch (const trawlex::Error &error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%d %s\n", error.number(), error.description().toLocal8Bit().constData());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
