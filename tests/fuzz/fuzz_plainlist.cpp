// The plain list reader on arbitrary bytes, from memory and from a file, checked
// against a plain reading of the format.

#include "fuzzfile.h"
#include "fuzzreference.h"

#include "logic/searchfile/plainlistreader.h"

#include <cstddef>
#include <cstdint>

using fuzzref::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList expected = fuzzref::plainListLines(bytes);
    const QStringList parsed = kiro::PlainListReader::parse(bytes);
    check(parsed == expected, "parse", fuzzref::firstDifference(parsed, expected));
    // Reading a file costs a large buffer; every fourth input length takes that way too.
    if (bytes.size() % 4 != 0)
        return 0;
    const std::optional<QStringList> read = kiro::PlainListReader::read(fuzzref::scratchFile(bytes));
    check(read.has_value(), "read of an existing file");
    check(*read == expected, "read", fuzzref::firstDifference(*read, expected));
    return 0;
}
