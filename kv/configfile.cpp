#include "kv/configfile.h"

#include "kv/error.h"
#include "kv/filestore.h"
#include "kv/slottable.h"
#include "kv/textcodec.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAmpersandEscape = QStringLiteral("&\u00E5;");
const QString kCrLfEscape = QStringLiteral("&\u00E7;");
// The longest text a join may build, as the classic string limit.
constexpr qsizetype kMaxTextLength = (qsizetype(1) << 30) - 1;

// One stored line or piece: the name before the first "=", the value after it.
SlotTable::Slot splitEntry(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        throw Error(Error::InvalidArgument);
    return SlotTable::Slot{line.left(eq).toString(), line.sliced(eq + 1).toString()};
}

void store(std::vector<SlotTable::Slot> &slots, QStringView line)
{
    SlotTable::Slot slot = splitEntry(line);
    if (slots.size() >= std::size_t(SlotTable::kSlotCount))
        throw Error(Error::SubscriptOutOfRange);
    slots.push_back(std::move(slot));
}

// A file's lines: each ends at CR, CR LF, or (with lfEndsLine) LF; empty lines are
// skipped.
std::vector<SlotTable::Slot> parseFileText(QStringView text, bool lfEndsLine)
{
    std::vector<SlotTable::Slot> slots;
    const QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= size; ++i) {
        qsizetype next = i + 1;
        if (i < size) {
            const char16_t c = data[i].unicode();
            if (c == u'\r') {
                if (i + 1 < size && data[i + 1] == u'\n')
                    next = i + 2;
            } else if (!(c == u'\n' && lfEndsLine)) {
                continue;
            }
        }
        if (i > start)
            store(slots, text.sliced(start, i - start));
        start = next;
        i = next - 1;
    }
    return slots;
}

// The pieces between CR LF pairs; none is skipped.
std::vector<SlotTable::Slot> parsePieces(QStringView text)
{
    std::vector<SlotTable::Slot> slots;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(kCrLf, start);
        if (end < 0) {
            store(slots, text.sliced(start));
            return slots;
        }
        store(slots, text.sliced(start, end - start));
        start = end + 2;
    }
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A count as the classic conversion of a text to a number reads it: blanks around,
// a sign, digits with a decimal point, an exponent. Anything else is a type mismatch.
double numberFromText(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        throw Error(Error::TypeMismatch);
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            throw Error(Error::TypeMismatch);
    }
    if (i != n)
        throw Error(Error::TypeMismatch);
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Error(Error::Overflow);
    return value;
}

// Nearest whole number, halves to the even neighbour; 6 beyond 32 bits.
qint32 roundToInt32(double value)
{
    double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (!(whole >= double(std::numeric_limits<qint32>::min()) && whole <= double(std::numeric_limits<qint32>::max())))
        throw Error(Error::Overflow);
    return qint32(whole);
}

qint32 checkedInt32(qint64 value)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw Error(Error::Overflow);
    return qint32(value);
}

QString itemName(const QString &keyName, qint64 position)
{
    return keyName + QString::number(checkedInt32(position));
}

QString notFound()
{
    return QString::fromLatin1(ConfigFile::kNotFound);
}

} // namespace

ConfigFile::ConfigFile()
    : m_table(std::make_unique<SlotTable>())
{
}

ConfigFile::~ConfigFile() = default;

void ConfigFile::setPlatformText(bool on)
{
    m_platformText = on;
}

bool ConfigFile::platformText() const
{
    return m_platformText;
}

int ConfigFile::LastIndex() const
{
    return m_table->lastIndex();
}

void ConfigFile::ConfigLoad(const QString &FileName)
{
    DelAll();
    const TextCodec codec(m_platformText);
    const QString text = codec.decode(FileStore::read(FileName));
    m_table->assign(parseFileText(text, codec.lfEndsLine()));
}

void ConfigFile::ConfigSave(const QString &FileName) const
{
    QString text = GetAll();
    if (!text.isEmpty())
        text += kCrLf;
    FileStore::replace(FileName, TextCodec(m_platformText).encode(text));
}

QString ConfigFile::GetValue(const QString &KeyName, const QString &DefValue) const
{
    const int slot = m_table->findName(KeyName);
    if (slot >= 0)
        return m_table->slot(slot).value;
    return DefValue.isEmpty() ? notFound() : DefValue;
}

QString ConfigFile::GetName(const QString &KeyValue) const
{
    const int slot = m_table->findValue(KeyValue);
    return slot >= 0 ? m_table->slot(slot).name : notFound();
}

void ConfigFile::WriteValue(const QString &KeyName, const QString &KeyValue)
{
    m_table->writeValue(KeyName, KeyValue);
}

void ConfigFile::WriteValueNoCheck(const QString &KeyName, const QString &KeyValue)
{
    m_table->writeValueNoCheck(KeyName, KeyValue);
}

void ConfigFile::DelKey(const QString &KeyName)
{
    m_table->delKey(KeyName);
}

void ConfigFile::DelAll()
{
    m_table->clear();
}

QString ConfigFile::GetAll() const
{
    const int last = m_table->lastIndex();
    qsizetype length = 0;
    for (int i = 0; i <= last; ++i) {
        const SlotTable::Slot &s = m_table->slot(i);
        if (!s.name.isEmpty())
            length += s.name.size() + s.value.size() + 3;
    }
    QString all;
    all.reserve(length);
    for (int i = 0; i <= last; ++i) {
        const SlotTable::Slot &s = m_table->slot(i);
        if (s.name.isEmpty())
            continue;
        all += s.name;
        all += u'=';
        all += s.value;
        all += kCrLf;
    }
    if (all.size() > 2)
        all.chop(2);
    return all;
}

void ConfigFile::WriteAll(const QString &NewConfig)
{
    DelAll();
    if (NewConfig.isEmpty())
        return;
    m_table->assign(parsePieces(NewConfig));
}

qint32 ConfigFile::readCount(const QString &SetName) const
{
    return roundToInt32(numberFromText(GetValue(SetName)));
}

void ConfigFile::writeCount(const QString &SetName, qint64 count)
{
    WriteValue(SetName, QString::number(checkedInt32(count)));
}

void ConfigFile::SetItemUp(const QString &KeyName, qint32 Pos)
{
    const QString before = itemName(KeyName, qint64(Pos) - 1);
    const QString at = itemName(KeyName, Pos);
    const QString a = GetValue(before);
    const QString b = GetValue(at);
    WriteValue(before, b);
    WriteValue(at, a);
}

void ConfigFile::SetItemDown(const QString &KeyName, qint32 Pos)
{
    const QString after = itemName(KeyName, qint64(Pos) + 1);
    const QString at = itemName(KeyName, Pos);
    const QString a = GetValue(after);
    const QString b = GetValue(at);
    WriteValue(after, b);
    WriteValue(at, a);
}

void ConfigFile::SetItemDel(const QString &SetName, const QString &KeyName, qint32 Pos)
{
    const qint32 n = readCount(SetName);
    DelKey(itemName(KeyName, Pos));
    if (n == 0)
        return;
    for (qint64 i = Pos; i <= n; ++i) {
        const QString t = GetValue(itemName(KeyName, i + 1));
        const QString name = itemName(KeyName, i);
        DelKey(name);
        WriteValue(name, t);
    }
    DelKey(itemName(KeyName, qint64(n) + 1));
}

void ConfigFile::SetItemAdd(const QString &SetName, const QString &KeyName, const QString &KeyValue)
{
    WriteValue(itemName(KeyName, readCount(SetName)), KeyValue);
}

void ConfigFile::SetItemEdit(const QString &KeyName, qint32 Pos, const QString &KeyValue)
{
    WriteValue(itemName(KeyName, Pos), KeyValue);
}

void ConfigFile::SetCountSub(const QString &SetName)
{
    writeCount(SetName, qint64(readCount(SetName)) - 1);
}

void ConfigFile::SetCountAdd(const QString &SetName)
{
    writeCount(SetName, qint64(readCount(SetName)) + 1);
}

qint32 ConfigFile::SetCheckDup(const QString &SetName, const QString &KeyName, const QString &CheckString,
                               bool UseCaps) const
{
    const qint32 m = roundToInt32(numberFromText(GetValue(SetName)) + 1.0);
    for (qint32 i = 1; i < m; ++i) {
        QString t = GetValue(itemName(KeyName, i));
        if (UseCaps)
            t = t.toUpper();
        if (CheckString == t)
            return i;
    }
    return 0;
}

void ConfigFile::SetSplit(const QString &SetName, const QString &KeyName, const QString &Text, qint16 Length)
{
    // Each step runs whatever the one before it did; errors are dropped on purpose.
    try {
        SetDel(SetName, KeyName);
    } catch (const Error &) {
    }
    try {
        WriteValue(SetName, QStringLiteral("0"));
    } catch (const Error &) {
    }
    if (Text.isEmpty())
        return;
    qint64 p = 0;
    qint64 i = 1;
    for (;;) {
        QString piece = Length > 0 ? Text.mid(p, Length) : QString();
        piece.replace(u'&', kAmpersandEscape);
        piece.replace(kCrLf, kCrLfEscape);
        if (!piece.isEmpty()) {
            try {
                WriteValue(itemName(KeyName, i), piece);
            } catch (const Error &) {
            }
        }
        p += Length;
        ++i;
        if (piece.isEmpty())
            break;
    }
    try {
        writeCount(SetName, i - 2);
    } catch (const Error &) {
    }
}

QString ConfigFile::SetJoin(const QString &SetName, const QString &KeyName) const
{
    QString result;
    for (qint64 i = 0;; ++i) {
        const double count = numberFromText(GetValue(SetName, QStringLiteral("0")));
        if (!(count > double(i)))
            return result;
        QString t = GetValue(itemName(KeyName, i + 1));
        t.replace(kCrLfEscape, kCrLf);
        t.replace(kAmpersandEscape, QStringLiteral("&"));
        if (t.size() > kMaxTextLength - result.size())
            throw Error(Error::OutOfStringSpace);
        result += t;
    }
}

void ConfigFile::SetCopy(const QString &OldSetName, const QString &OldKeyName, const QString &NewSetName,
                         const QString &NewKeyName)
{
    const qint32 n = readCount(OldSetName);
    if (n == 0) {
        WriteValue(NewSetName, QStringLiteral("0"));
        return;
    }
    writeCount(NewSetName, n);
    for (qint64 i = 1; i <= n; ++i)
        WriteValue(itemName(NewKeyName, i), GetValue(itemName(OldKeyName, i)));
}

void ConfigFile::SetDel(const QString &SetName, const QString &KeyName)
{
    const qint32 n = readCount(SetName);
    for (qint64 i = 1; i <= n; ++i)
        DelKey(itemName(KeyName, i));
}

void ConfigFile::Set2List(const ItemSink &lst, const QString &SetName, const QString &KeyName,
                          const QString &EqualReplace) const
{
    const qint32 n = readCount(SetName);
    for (qint64 i = 1; i <= n; ++i) {
        QString t = GetValue(itemName(KeyName, i));
        if (!EqualReplace.isEmpty())
            t.replace(EqualReplace, QStringLiteral("="));
        if (!lst)
            throw Error(Error::NotSupportedByObject);
        lst(t);
    }
}

} // namespace kv
