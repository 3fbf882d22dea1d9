#pragma once

// Small helpers the kv tests have in common.

#include "kv/error.h"

#include <QString>

#include <functional>

namespace kvtest {

// What the table answers for a name it does not hold and no default was given.
inline const QString kNotFound = QStringLiteral("[NOT FOUND]");

// The error number an operation throws, 0 when it succeeds: tests compare numbers, so a
// wrong error and no error both show up in the failure message.
inline int errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const kv::Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace kvtest
