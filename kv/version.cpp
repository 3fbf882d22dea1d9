/*
 * Fixed identity strings; number and display spell one version, so change both together.
 */
#include "kv/version.h"

namespace kv {

QString Version::number()
{
    return QStringLiteral("1.1.0.5");
}

QString Version::display()
{
    return QStringLiteral("1.01.0005");
}

QString Version::description()
{
    return QStringLiteral("Configuration File");
}

} // namespace kv
