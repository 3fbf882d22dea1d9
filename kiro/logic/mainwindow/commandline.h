#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

namespace kiro {

// The command line, split between the toolkit and the program before the application
// object exists. QApplication takes options such as "-reverse" or "-style NAME" out of
// the arguments it is given; a file of that name would be lost and the option obeyed.
// So every argument that names an existing file stays with the program, and the toolkit
// sees only the others.
class CommandLine {
public:
    using IsFile = std::function<bool(const QByteArray &argument)>;

    // `argc` and `argv` as main() received them. `isFile` tells whether an argument
    // names an existing file; the default asks the file system (a regular file, or a
    // link to one, relative to the working folder).
    CommandLine(int argc, char **argv, IsFile isFile = {});

    // What to give QApplication: the program name and every argument that is not an
    // existing file, in their order. Both stay valid while this object lives, and the
    // toolkit may take options out of them.
    int &toolkitArgc() { return m_toolkitArgc; }
    char **toolkitArgv() { return m_toolkitArgv.data(); }

    // The program's arguments (program name excluded), in their original order: the
    // existing files, and those arguments the toolkit left in toolkitArgv(). Call once
    // the toolkit has taken its options.
    QStringList programArguments() const;

private:
    std::vector<char *> m_arguments;   // argv[1..], as given
    std::vector<bool> m_heldBack;      // per argument: an existing file
    int m_toolkitArgc = 0;
    std::vector<char *> m_toolkitArgv; // argv[0] and the rest, then a null
};

} // namespace kiro
