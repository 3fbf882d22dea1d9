#pragma once

#include <QStandardPaths>

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kiro::test {

// Makes a test program run under a session bus of its own: restarts it under
// dbus-run-session unless `marker` (an environment variable) says it already runs there.
// Returns true on the private bus; false when no dbus-daemon is installed, and then the
// session bus address points nowhere, so neither the desktop's own bus nor one started on
// demand is ever reached.
inline bool runOnPrivateBus(int argc, char **argv, const char *marker)
{
    if (qEnvironmentVariableIsSet(marker))
        return true;
    if (!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        setenv(marker, "1", 1);
        // Resolved here: inside dbus-run-session's child the link names dbus-run-session.
        char self[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        self[length > 0 ? length : 0] = '\0';
        std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--"),
                                      length > 0 ? self : argv[0]};
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        unsetenv(marker);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tonvella-bus", 1);
    return false;
}

} // namespace kiro::test
