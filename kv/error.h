#pragma once

#include "kv/kvexport.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace kv {

// A failed operation of the configuration-file table, with the classic error number
// and its text. Every kv operation that fails throws one of these and nothing else:
// memory that runs out is reported as 7 "Out of memory".
class KV_EXPORT Error : public std::exception
{
public:
    static constexpr int InvalidArgument = 5;
    static constexpr int Overflow = 6;
    static constexpr int OutOfMemory = 7;
    static constexpr int SubscriptOutOfRange = 9;
    static constexpr int TypeMismatch = 13;
    static constexpr int OutOfStringSpace = 14;
    static constexpr int NotSupportedByObject = 438;

    // The error with the standard text for one of the numbers above; any other
    // number gets an empty description.
    explicit Error(int number);
    Error(int number, const QString &description);

    int number() const noexcept { return m_number; }
    QString description() const { return m_description; }
    // The description in UTF-8.
    const char *what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace kv
