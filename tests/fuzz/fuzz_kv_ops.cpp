// Random sequences of table and set operations on a real table and on the scanning
// model, with the set operations restated on the model step by step from GetValue,
// WriteValue and DelKey. Every answer, every error number, LastIndex and the table's
// text must agree after every step.

#include "../kv/scanmodel.h"
#include "fuzzfile.h"
#include "fuzzreference.h"

#include "kv/configfile.h"
#include "kv/error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

using fuzzref::check;
using fuzzref::fail;
using kvtest::ScanModel;

namespace {

const QStringList kNames = {"", "a", "b", "S", "T", "K", "K1", "K2", "K0", "K3", "K11", "L", "L1",
                            "[NOT FOUND]", "a=b", QStringLiteral("\u00E5")};
const QStringList kPrefixes = {"K", "L", "", "K1", "S"};
const QStringList kSetNames = {"S", "T", "K1", "", "missing"};
const QStringList kValues = {"", "1", "2", "3", "0", "-1", "2.5", "3.5", " 4 ", "x", "&", QStringLiteral("&\u00E5;"),
                             QStringLiteral("&\u00E7;"), "a=b", "[NOT FOUND]", "2147483647", "-2147483648",
                             "\r\n", "a\rb", "1e1", "green", "GREEN", QStringLiteral("\u00E5")};
const QStringList kTexts = {"", "a", "Hello & good\r\nbye", QStringLiteral("&\u00E7;x"), "abc\r\ndef\r", "12345678"};
const std::vector<qint32> kPositions = {-2, -1, 0, 1, 2, 3, 4, 5, 8, std::numeric_limits<qint32>::min(),
                                        std::numeric_limits<qint32>::max()};
const std::vector<qint16> kLengths = {-1, 0, 1, 2, 3, 5, 100};

// An error number thrown inside the model's set operations.
struct ModelError {
    int number;
};

// The set operations restated on the model: each step is a model GetValue, WriteValue
// or DelKey, and an error stops the operation where it occurs.
class SetModel
{
public:
    explicit SetModel(ScanModel &table) : m(table) {}

    static QString item(const QString &key, qint64 i) { return key + QString::number(i); }

    static double number(const QString &text)
    {
        static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        const QString t = text.trimmed();
        if (!form.match(t).hasMatch())
            throw ModelError{13};
        const double v = t.toDouble();
        if (!std::isfinite(v))
            throw ModelError{6};
        return v;
    }

    static qint32 round32(double v)
    {
        const double r = std::nearbyint(v);
        if (r < -2147483648.0 || r > 2147483647.0)
            throw ModelError{6};
        return qint32(r);
    }

    qint32 count(const QString &set) const { return round32(number(get(set))); }

    QString get(const QString &name, const QString &def = QString()) const { return m.getValue(name, def); }
    void write(const QString &name, const QString &value)
    {
        if (const int e = m.writeValue(name, value))
            throw ModelError{e};
    }
    void writeCount(const QString &set, qint64 n)
    {
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw ModelError{6};
        write(set, QString::number(n));
    }

    void itemUp(const QString &key, qint32 pos)
    {
        if (pos == std::numeric_limits<qint32>::min())
            throw ModelError{6};
        const QString a = get(item(key, qint64(pos) - 1)), b = get(item(key, pos));
        write(item(key, qint64(pos) - 1), b);
        write(item(key, pos), a);
    }
    void itemDown(const QString &key, qint32 pos)
    {
        if (pos == std::numeric_limits<qint32>::max())
            throw ModelError{6};
        const QString a = get(item(key, qint64(pos) + 1)), b = get(item(key, pos));
        write(item(key, qint64(pos) + 1), b);
        write(item(key, pos), a);
    }
    void itemDel(const QString &set, const QString &key, qint32 pos)
    {
        const qint32 n = count(set);
        m.delKey(item(key, pos));
        if (n == 0)
            return;
        for (qint64 i = pos; i <= n; ++i) {
            const QString t = get(item(key, i + 1));
            m.delKey(item(key, i));
            write(item(key, i), t);
        }
        m.delKey(item(key, qint64(n) + 1));
    }
    void itemAdd(const QString &set, const QString &key, const QString &value) { write(item(key, count(set)), value); }
    void countAdd(const QString &set, int by) { writeCount(set, qint64(count(set)) + by); }
    qint32 checkDup(const QString &set, const QString &key, const QString &text, bool caps) const
    {
        const qint32 limit = round32(number(get(set)) + 1.0);
        for (qint32 i = 1; i < limit; ++i) {
            QString t = get(item(key, i));
            if (caps)
                t = t.toUpper();
            if (t == text)
                return i;
        }
        return 0;
    }
    void split(const QString &set, const QString &key, const QString &text, qint16 length)
    {
        const auto ignore = [](const std::function<void()> &step) {
            try {
                step();
            } catch (const ModelError &) {
            }
        };
        ignore([&] { del(set, key); });
        ignore([&] { write(set, QStringLiteral("0")); });
        if (text.isEmpty())
            return;
        qint64 p = 1;
        qint64 i = 1;
        for (;;) {
            QString piece = p - 1 < text.size() ? text.mid(p - 1, std::max<qint64>(length, 0)) : QString();
            piece.replace(QStringLiteral("&"), QStringLiteral("&\u00E5;"));
            piece.replace(QStringLiteral("\r\n"), QStringLiteral("&\u00E7;"));
            if (!piece.isEmpty())
                ignore([&] { write(item(key, i), piece); });
            p += length;
            ++i;
            if (piece.isEmpty())
                break;
        }
        ignore([&] { writeCount(set, i - 2); });
    }
    QString join(const QString &set, const QString &key) const
    {
        QString result;
        for (qint64 i = 0;; ++i) {
            if (!(number(get(set, QStringLiteral("0"))) > double(i)))
                return result;
            QString t = get(item(key, i + 1));
            t.replace(QStringLiteral("&\u00E7;"), QStringLiteral("\r\n"));
            t.replace(QStringLiteral("&\u00E5;"), QStringLiteral("&"));
            result += t;
        }
    }
    void copy(const QString &oldSet, const QString &oldKey, const QString &newSet, const QString &newKey)
    {
        const qint32 n = count(oldSet);
        if (n == 0) {
            write(newSet, QStringLiteral("0"));
            return;
        }
        writeCount(newSet, n);
        for (qint64 i = 1; i <= n; ++i)
            write(item(newKey, i), get(item(oldKey, i)));
    }
    void del(const QString &set, const QString &key)
    {
        const qint32 n = count(set);
        for (qint64 i = 1; i <= n; ++i)
            m.delKey(item(key, i));
    }
    QStringList toList(const QString &set, const QString &key, const QString &equal, bool noSink) const
    {
        QStringList items;
        const qint32 n = count(set);
        for (qint64 i = 1; i <= n; ++i) {
            QString t = get(item(key, i));
            if (!equal.isEmpty())
                t.replace(equal, QStringLiteral("="));
            if (noSink)
                throw ModelError{438};
            items.append(t);
        }
        return items;
    }

private:
    ScanModel &m;
};

int realError(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const kv::Error &e) {
        return e.number();
    }
    return 0;
}

int modelError(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const ModelError &e) {
        return e.number;
    }
    return 0;
}

// A table of 65536 - free entries, as a file to load and as the model after it. Loading
// keeps the file's bytes and decodes texts when asked, so it fills the table at a
// fraction of what WriteAll of the same text costs.
struct FullTable {
    QString file;
    ScanModel model;
};

const FullTable &fullTable(int free)
{
    static std::map<int, FullTable> tables;
    auto it = tables.find(free);
    if (it == tables.end()) {
        QStringList lines;
        for (int i = 0; i < 65536 - free; ++i)
            lines.append(QStringLiteral("f%1=%2").arg(i).arg(i % 3));
        const QString text = lines.join(QStringLiteral("\r\n"));
        FullTable table{fuzzref::scratchPath(QStringLiteral("full%1.kv").arg(free)), ScanModel()};
        QFile file(table.file);
        if (table.model.writeAll(text) != 0 || !file.open(QIODevice::WriteOnly)
            || file.write(text.toLatin1() + "\r\n") < 0)
            std::abort();
        it = tables.emplace(free, std::move(table)).first;
    }
    return it->second;
}

// One input in 128 of those that start with two 0xFF bytes, by a hash of all its bytes.
bool fullTableInput(const uint8_t *data, size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFF)
        return false;
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % 128 == 0;
}

// Loops over a set's items run from the position or 1 up to the count; a count or
// position far out would make one step take minutes, which is the operation's nature
// and no finding.
bool shortLoop(ScanModel &model, const QString &set, qint64 from = 1)
{
    bool ok = false;
    const double n = model.getValue(set, QStringLiteral("0")).trimmed().toDouble(&ok);
    // On a full table every step of the model scans all of it.
    const double most = model.lastIndex() > 60000 ? 8 : 64;
    return !ok || (n < most && from > -most);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static kv::ConfigFile real;
    static ScanModel model;
    SetModel sets(model);
    real.DelAll();
    model.delAll();

    FuzzedDataProvider in(data, size);
    const auto pick = [&](const QStringList &from) { return from[in.ConsumeIntegralInRange<qsizetype>(0, from.size() - 1)]; };
    bool filled = false;
    // Short runs on small tables: what a long run finds, many short ones find sooner.
    // Steps on a full table scan the whole model, so such runs are shorter still.
    int steps = 16;
    for (int step = 0; step < steps && in.remaining_bytes() > 0; ++step) {
        const int op = in.ConsumeIntegralInRange(0, 25);
        QString realAnswer;
        QString modelAnswer;
        int re = 0;
        int me = 0;
        switch (op) {
        case 0:
        case 1: {
            const QString n = pick(kNames), v = pick(kValues);
            re = realError([&] { real.WriteValue(n, v); });
            me = model.writeValue(n, v);
            break;
        }
        case 2: {
            const QString n = pick(kNames), v = pick(kValues);
            re = realError([&] { real.WriteValueNoCheck(n, v); });
            me = model.writeValueNoCheck(n, v);
            break;
        }
        case 3: {
            const QString n = pick(kNames);
            real.DelKey(n);
            model.delKey(n);
            break;
        }
        case 4: {
            const QString n = pick(kNames), d = in.ConsumeBool() ? QString() : pick(kValues);
            realAnswer = real.GetValue(n, d);
            modelAnswer = model.getValue(n, d);
            break;
        }
        case 5: {
            const QString v = pick(kValues);
            realAnswer = real.GetName(v);
            modelAnswer = model.getName(v);
            break;
        }
        case 6:
            real.DelAll();
            model.delAll();
            break;
        case 7: {
            const QString all = real.GetAll();
            re = realError([&] { real.WriteAll(all); });
            me = model.writeAll(all);
            break;
        }
        case 8: {
            QStringList pieces;
            for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i)
                pieces.append(in.ConsumeBool() ? pick(kNames) : pick(kNames) + u'=' + pick(kValues));
            const QString text = pieces.join(QStringLiteral("\r\n"));
            re = realError([&] { real.WriteAll(text); });
            me = model.writeAll(text);
            break;
        }
        case 9: {
            // A nearly full table, so that the raised top slot and error 9 come into play.
            // Filling 65,536 slots costs as much as hundreds of ordinary inputs, so it
            // comes only once, is followed by a few steps only, and only into inputs that
            // start with two 0xFF bytes and whose hash picks them: a mutation of such an
            // input is picked again only now and then, so however many of them the corpus
            // gathers, they take a small share of the runs.
            if (filled || !fullTableInput(data, size))
                break;
            filled = true;
            steps = std::min(steps, step + 8);
            const int free = in.ConsumeIntegralInRange(0, 6);
            const FullTable &full = fullTable(free);
            re = realError([&] { real.ConfigLoad(full.file); });
            model = full.model;
            break;
        }
        case 10: {
            const QString k = pick(kPrefixes);
            const qint32 p = kPositions[in.ConsumeIntegralInRange<size_t>(0, kPositions.size() - 1)];
            re = realError([&] { real.SetItemUp(k, p); });
            me = modelError([&] { sets.itemUp(k, p); });
            break;
        }
        case 11: {
            const QString k = pick(kPrefixes);
            const qint32 p = kPositions[in.ConsumeIntegralInRange<size_t>(0, kPositions.size() - 1)];
            re = realError([&] { real.SetItemDown(k, p); });
            me = modelError([&] { sets.itemDown(k, p); });
            break;
        }
        case 12: {
            const QString s = pick(kSetNames), k = pick(kPrefixes);
            const qint32 p = kPositions[in.ConsumeIntegralInRange<size_t>(0, kPositions.size() - 1)];
            if (!shortLoop(model, s, p))
                break;
            re = realError([&] { real.SetItemDel(s, k, p); });
            me = modelError([&] { sets.itemDel(s, k, p); });
            break;
        }
        case 13: {
            const QString s = pick(kSetNames), k = pick(kPrefixes), v = pick(kValues);
            re = realError([&] { real.SetItemAdd(s, k, v); });
            me = modelError([&] { sets.itemAdd(s, k, v); });
            break;
        }
        case 14: {
            const QString k = pick(kPrefixes), v = pick(kValues);
            const qint32 p = kPositions[in.ConsumeIntegralInRange<size_t>(0, kPositions.size() - 1)];
            re = realError([&] { real.SetItemEdit(k, p, v); });
            me = model.writeValue(SetModel::item(k, p), v);
            break;
        }
        case 15: {
            const QString s = pick(kSetNames);
            re = realError([&] { real.SetCountSub(s); });
            me = modelError([&] { sets.countAdd(s, -1); });
            break;
        }
        case 16: {
            const QString s = pick(kSetNames);
            re = realError([&] { real.SetCountAdd(s); });
            me = modelError([&] { sets.countAdd(s, 1); });
            break;
        }
        case 17: {
            const QString s = pick(kSetNames), k = pick(kPrefixes), t = pick(kValues);
            const bool caps = in.ConsumeBool();
            if (!shortLoop(model, s))
                break;
            qint32 r = 0, m = 0;
            re = realError([&] { r = real.SetCheckDup(s, k, t, caps); });
            me = modelError([&] { m = sets.checkDup(s, k, t, caps); });
            realAnswer = QString::number(r);
            modelAnswer = QString::number(m);
            break;
        }
        case 18: {
            const QString s = pick(kSetNames), k = pick(kPrefixes), t = pick(kTexts);
            const qint16 l = kLengths[in.ConsumeIntegralInRange<size_t>(0, kLengths.size() - 1)];
            if (!shortLoop(model, s))
                break;
            re = realError([&] { real.SetSplit(s, k, t, l); });
            sets.split(s, k, t, l);
            break;
        }
        case 19: {
            const QString s = pick(kSetNames), k = pick(kPrefixes);
            if (!shortLoop(model, s))
                break;
            re = realError([&] { realAnswer = real.SetJoin(s, k); });
            me = modelError([&] { modelAnswer = sets.join(s, k); });
            break;
        }
        case 20: {
            const QString s = pick(kSetNames), k = pick(kPrefixes), t = pick(kSetNames), l = pick(kPrefixes);
            if (!shortLoop(model, s))
                break;
            re = realError([&] { real.SetCopy(s, k, t, l); });
            me = modelError([&] { sets.copy(s, k, t, l); });
            break;
        }
        case 21: {
            const QString s = pick(kSetNames), k = pick(kPrefixes);
            if (!shortLoop(model, s))
                break;
            re = realError([&] { real.SetDel(s, k); });
            me = modelError([&] { sets.del(s, k); });
            break;
        }
        case 22: {
            const QString s = pick(kSetNames), k = pick(kPrefixes);
            const QString e = in.ConsumeBool() ? QString() : pick(QStringList{"~", "=", "&", "1"});
            const bool noSink = in.ConsumeIntegralInRange(0, 7) == 0;
            if (!shortLoop(model, s))
                break;
            QStringList got, expected;
            const kv::ConfigFile::ItemSink sink = noSink ? kv::ConfigFile::ItemSink()
                                                         : [&](const QString &t) { got.append(t); };
            re = realError([&] { real.Set2List(sink, s, k, e); });
            me = modelError([&] { expected = sets.toList(s, k, e, noSink); });
            realAnswer = got.join(u'|');
            modelAnswer = expected.join(u'|');
            break;
        }
        case 23: {
            // Saved and loaded in the exact form: the model reads the saved bytes as a
            // file, so a line end inside a text splits its line there.
            if (model.lastIndex() > 60000)
                break;
            static const QString file = fuzzref::scratchPath(QStringLiteral("ops.kv"));
            const QString all = model.getAll();
            re = realError([&] {
                real.ConfigSave(file);
                real.ConfigLoad(file);
            });
            const fuzzref::KvFile loaded
                = fuzzref::parseKvFile(all.isEmpty() ? QByteArray() : (all + QStringLiteral("\r\n")).toLatin1(), false);
            model.delAll();
            me = loaded.error;
            if (me == 0) {
                QStringList lines;
                for (const fuzzref::Pair &e : loaded.entries)
                    lines.append(e.name + u'=' + e.value);
                if (model.writeAll(lines.join(QStringLiteral("\r\n"))) != 0)
                    std::abort();
            }
            break;
        }
        default: {
            realAnswer = real.GetValue(QString()) + u'|' + real.GetName(QString());
            modelAnswer = model.getValue(QString(), QString()) + u'|' + model.getName(QString());
            break;
        }
        }
        // The texts that explain a finding are made only for a finding: formatting them
        // at every step took most of the run.
        const auto where = [&] { return QStringLiteral("operation %1 step %2").arg(op).arg(step); };
        if (re != me)
            fail("error number", where() + QStringLiteral(": %1, model %2").arg(re).arg(me));
        if (realAnswer != modelAnswer)
            fail("answer", where() + QStringLiteral(": \"%1\", model \"%2\"").arg(realAnswer, modelAnswer));
        if (real.LastIndex() != model.lastIndex())
            fail("LastIndex", where() + QStringLiteral(": %1, model %2").arg(real.LastIndex()).arg(model.lastIndex()));
        check(real.LastIndex() >= -1 && real.LastIndex() <= 65535, "LastIndex range");
        // A table that operations changed in a handful of slots is compared whole at the
        // end; after each step, only while it is small.
        if (model.lastIndex() < 8 && real.GetAll() != model.getAll())
            fail("GetAll", where());
    }
    check(real.GetAll() == model.getAll(), "GetAll at the end");
    // Emptied now rather than at the next input, so that an input leaves as much memory
    // as it found and libFuzzer has no reason to run it again looking for a leak.
    real.DelAll();
    model.delAll();
    return 0;
}
