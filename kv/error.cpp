/*
 * Builds the table's exception: a bare number is paired with its standard text and passed to the
 * two-argument constructor, which keeps that text both as a QString and as UTF-8 bytes.
 */
#include "kv/error.h"

namespace kv {

namespace {

QString standardDescription(int number)
{
    switch (number) {
    case Error::InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case Error::Overflow: return QStringLiteral("Overflow");
    case Error::OutOfMemory: return QStringLiteral("Out of memory");
    case Error::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case Error::TypeMismatch: return QStringLiteral("Type mismatch");
    case Error::OutOfStringSpace: return QStringLiteral("Out of string space");
    case Error::NotSupportedByObject: return QStringLiteral("Object doesn't support this property or method");
    default: return QString();
    }
}

} // namespace

Error::Error(int number)
    : Error(number, standardDescription(number))
{
}

Error::Error(int number, const QString &description)
    : m_number(number)
    , m_description(description)
    , m_what(description.toUtf8())
{
}

const char *Error::what() const noexcept
{
    // The bytes were encoded in the constructor, so nothing is allocated here; the pointer is good
    // only while this Error lives.
    return m_what.constData();
}

} // namespace kv
