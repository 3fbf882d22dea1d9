#include "logic/mainwindow/commandline.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kiro {

CommandLine::CommandLine(int argc, char **argv, IsFile isFile)
{
    if (!isFile) {
        isFile = [](const QByteArray &argument) {
            return !argument.isEmpty() && QFileInfo(QFile::decodeName(argument)).isFile();
        };
    }
    if (argc > 0)
        m_toolkitArgv.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const bool file = isFile(QByteArray(argv[i]));
        m_arguments.push_back(argv[i]);
        m_heldBack.push_back(file);
        if (!file)
            m_toolkitArgv.push_back(argv[i]);
    }
    m_toolkitArgc = int(m_toolkitArgv.size());
    m_toolkitArgv.push_back(nullptr);
}

QStringList CommandLine::programArguments() const
{
    // The toolkit removes the options it took by moving the later pointers down, so
    // what it left is a subsequence of what it got, pointer for pointer.
    const auto left = m_toolkitArgv.begin() + std::min<ptrdiff_t>(1, m_toolkitArgc);
    const auto leftEnd = m_toolkitArgv.begin() + std::max(m_toolkitArgc, 0);
    auto next = left;
    QStringList arguments;
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        if (m_heldBack[i]) {
            arguments.append(QFile::decodeName(m_arguments[i]));
        } else if (next < leftEnd && *next == m_arguments[i]) {
            arguments.append(QFile::decodeName(m_arguments[i]));
            ++next;
        }
    }
    return arguments;
}

} // namespace kiro
