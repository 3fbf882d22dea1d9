// WriteAll on arbitrary text, checked against a plain reading of its pieces: the same
// entries or the same error, an empty table after any failure, and GetAll feeding
// WriteAll back to the same entries without their holes.

#include "fuzzinput.h"
#include "fuzzreference.h"

#include "kv/configfile.h"
#include "kv/error.h"

using fuzzref::check;

namespace {

int writeAllError(kv::ConfigFile &table, const QString &text)
{
    try {
        table.WriteAll(text);
    } catch (const kv::Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static kv::ConfigFile table;
    const QString text = fuzzref::textFrom(data, size);
    const fuzzref::KvFile expected = fuzzref::parsePieces(text);
    const int error = writeAllError(table, text);
    check(error == expected.error, "WriteAll error", QStringLiteral("%1, expected %2").arg(error).arg(expected.error));
    if (error != 0) {
        check(table.LastIndex() == -1 && table.GetAll().isEmpty(), "table not empty after a failed WriteAll");
        return 0;
    }
    check(table.LastIndex() == int(expected.entries.size()) - 1, "LastIndex after WriteAll");
    const QString all = table.GetAll();
    check(all == fuzzref::getAll(expected.entries), "GetAll after WriteAll");
    for (const fuzzref::Pair &e : expected.entries) {
        check(table.GetValue(e.name) == fuzzref::getValue(expected.entries, e.name), "GetValue", e.name);
        check(table.GetName(e.value) == fuzzref::getName(expected.entries, e.value), "GetName", e.value);
    }

    qsizetype stored = 0;
    for (const fuzzref::Pair &e : expected.entries)
        stored += e.name.isEmpty() ? 0 : 1;
    check(writeAllError(table, all) == 0, "WriteAll(GetAll())");
    check(table.LastIndex() == int(stored) - 1, "LastIndex after WriteAll(GetAll())");
    check(table.GetAll() == all, "GetAll after WriteAll(GetAll())");
    return 0;
}
