// kiro-tagreader: the player's tag reading process (see outside/tags/tagreadchild.h). The
// player starts it with a socket on its standard input and output.
#include "outside/tags/tagreadchild.h"

#include <fcntl.h>
#include <unistd.h>

int main()
{
    kiro::TagReadChild::limitProcess();
    // Answers go to a descriptor of their own: anything a library prints on the standard
    // output must not reach the player as an answer.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0)
        return 1;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return kiro::TagReadChild::serve(STDIN_FILENO, answers);
}
