/*
 * Decides whether the program prints its usage or version instead of starting the player.
 * answerCommandLine gathers the arguments, commandLineRequest classifies them with a file test
 * passed in by the caller, and commandLineAnswer supplies the text, which is then written to the
 * given stream. The first two steps can thus run without a real file system or stream.
 */
#include "logic/mainwindow/commandlinerequest.h"

#include "logic/mainwindow/startup.h"
#include "tonvella/buildconfig.h"

#include <QFileInfo>

namespace kiro {

CommandLineRequest commandLineRequest(const QStringList &arguments,
                                      const std::function<bool(const QString &)> &fileExists)
{
    // The joined name is compared, so an option counts only when it is the whole command line:
    // "--help x" matches neither text and starts the player.
    const QString name = startupFileName(arguments);
    CommandLineRequest request = CommandLineRequest::Start;
    if (name == QLatin1String("--help"))
        request = CommandLineRequest::Help;
    else if (name == QLatin1String("--version"))
        request = CommandLineRequest::Version;
    if (request != CommandLineRequest::Start && fileExists(name))
        return CommandLineRequest::Start;
    return request;
}

QString commandLineAnswer(CommandLineRequest request)
{
    // Without a default label, a compiler that checks enum switches can point out an enumerator
    // added later. Start leaves the switch and gives the empty string.
    switch (request) {
    case CommandLineRequest::Help:
        return QStringLiteral(
            "Usage: kiro [FILE]\n"
            "Tonvella, a media player built around a play list.\n"
            "\n"
            "FILE, when it exists, is loaded into the play list at start: a search file\n"
            "(SearchFile=Yes) runs its folder searches; any other file is read as a list\n"
            "of paths, one per line. The whole command line is one file name, with every\n"
            "double quote removed.\n"
            "\n"
            "When every argument is an existing media file, each is a file of its own: a\n"
            "player that already runs adds them and plays the first, and this one exits;\n"
            "with none running, this one starts with them.\n"
            "\n"
            "  --help     print this help and exit\n"
            "  --version  print the version and exit\n"
            "\n"
            "A file named --help or --version in the working folder is loaded instead.\n"
            "See kiro(1) for the keys, files and environment.\n");
    case CommandLineRequest::Version:
        return QStringLiteral("kiro (Tonvella) %1\n").arg(QLatin1String(tonvella::build::Version));
    case CommandLineRequest::Start:
        break;
    }
    return QString();
}

bool answerCommandLine(int argc, const char *const *argv, std::FILE *out)
{
    // With no arguments the list stays empty, the joined name is "", and the answer is Start.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The same test as the start-up file's: a regular file or a link to one.
    const auto fileExists = [](const QString &name) { return QFileInfo(name).isFile(); };
    const CommandLineRequest request = commandLineRequest(arguments, fileExists);
    if (request == CommandLineRequest::Start)
        return false;
    const QByteArray text = commandLineAnswer(request).toLocal8Bit();
    // The length is that of the encoded bytes, which can differ from the character count of the
    // QString. The flush after it sends the text out before the caller ends the process.
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), out);
    std::fflush(out);
    return true;
}

} // namespace kiro
