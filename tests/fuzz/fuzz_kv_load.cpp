// ConfigLoad on arbitrary file content, in both text forms, checked against a plain
// reading of the format: the same entries or the same error, an empty table after
// any failure, and a table that saves and loads back unchanged.

#include "fuzzfile.h"
#include "fuzzreference.h"

#include "kv/configfile.h"
#include "kv/error.h"
#include "kv/textcodec.h"

#include <cstddef>
#include <cstdint>

using fuzzref::check;

namespace {

int loadError(kv::ConfigFile &table, const QString &path)
{
    try {
        table.ConfigLoad(path);
    } catch (const kv::Error &e) {
        return e.number();
    }
    return 0;
}

void checkForm(const QByteArray &bytes, bool platformText)
{
    static kv::ConfigFile table;
    table.setPlatformText(platformText);
    const fuzzref::KvFile expected = fuzzref::parseKvFile(bytes, platformText);
    const int error = loadError(table, fuzzref::scratchFile(bytes));
    check(error == expected.error, "load error", QStringLiteral("%1, expected %2").arg(error).arg(expected.error));
    if (error != 0) {
        check(table.LastIndex() == -1 && table.GetAll().isEmpty(), "table not empty after a failed load");
        return;
    }
    check(table.LastIndex() == int(expected.entries.size()) - 1, "LastIndex after load");
    const QString all = table.GetAll();
    check(all == fuzzref::getAll(expected.entries), "GetAll after load");
    for (const fuzzref::Pair &e : expected.entries)
        check(table.GetValue(e.name) == fuzzref::getValue(expected.entries, e.name), "GetValue after load", e.name);

    // Saving waits for the disk, so only every fourth input length takes this round.
    if (bytes.size() % 4 != 0)
        return;
    // Loaded lines hold no line end, so the saved file reads back as the same entries;
    // in platform text a name that starts with a byte-order mark would lose it.
    if (platformText && all.startsWith(QChar(0xFEFF)))
        return;
    qsizetype stored = 0;
    for (const fuzzref::Pair &e : expected.entries)
        stored += e.name.isEmpty() ? 0 : 1;
    static const QString saved = fuzzref::scratchPath(QStringLiteral("saved"));
    table.ConfigSave(saved);
    check(loadError(table, saved) == 0, "loading a saved table");
    check(table.LastIndex() == int(stored) - 1, "LastIndex after save and load");
    check(table.GetAll() == all, "GetAll after save and load");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(kv::TextCodec::isValidUtf8(bytes) == fuzzref::validUtf8(bytes), "isValidUtf8");
    checkForm(bytes, false);
    checkForm(bytes, true);
    return 0;
}
