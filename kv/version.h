#pragma once

#include "kv/kvexport.h"

#include <QString>

namespace kv {

// The library's identity, answered by the library itself so that a program sees the
// version of the copy it has loaded.
class KV_EXPORT Version
{
public:
    // "1.1.0.5": major, minor, build, revision.
    static QString number();
    // "1.01.0005": the same as the classic file properties show it.
    static QString display();
    // "Configuration File".
    static QString description();
};

} // namespace kv
