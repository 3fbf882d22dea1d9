#include "kv/configfile.h"

#include "kv/error.h"
#include "kv/filereader.h"
#include "kv/filestore.h"
#include "kv/slottable.h"
#include "kv/textcodec.h"

#include "common/lineends.h"
#include "common/readlimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace kv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAmpersandEscape = QStringLiteral("&\u00E5;");
const QString kCrLfEscape = QStringLiteral("&\u00E7;");
// The longest text a join may build, as the classic string limit.
constexpr qsizetype kMaxTextLength = (qsizetype(1) << 30) - 1;

// Runs one operation of the table; memory that runs out inside it is reported as 7,
// so that std::bad_alloc never leaves the library.
template<typename Operation>
auto withinMemory(Operation &&operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        throw Error(Error::OutOfMemory);
    }
}

void checkRoom(std::size_t stored)
{
    if (stored >= std::size_t(SlotTable::kSlotCount))
        throw Error(Error::SubscriptOutOfRange);
}

// A file's lines, found on its bytes as they come in: CR, LF and "=" are single bytes
// in both Windows-1252 and UTF-8. Empty lines are skipped; the rest are split at their
// first "=". A file that is no table fails at its first line, whatever follows.
class LineParser
{
public:
    // lfEndsLine: platform text, where a lone LF ends a line too. skipMark: a UTF-8
    // byte-order mark at the start is no part of the first line.
    LineParser(bool lfEndsLine, bool skipMark)
        : m_ends(lfEndsLine)
        , m_skipMark(skipMark)
    {
    }

    // Takes the lines that end within `bytes`, the file so far, and with `complete`
    // (the whole file) the last line too. Throws 5 for a non-empty line without "=",
    // 9 for more than 65536 stored lines.
    void parse(QByteArrayView bytes, bool complete)
    {
        const char *data = bytes.data();
        if (m_next < 0) {
            const qsizetype mark = m_skipMark ? tonvella::LineEnds::markLength(bytes, complete) : 0;
            if (mark < 0)
                return;
            m_start = m_next = mark;
        }
        m_next = m_ends.scan(data, m_next, bytes.size(), [this, data](qsizetype start, qsizetype end) {
            if (end > start)
                store(data, start, end);
        });
        if (complete && m_next < bytes.size()) {
            store(data, m_next, bytes.size());
            m_next = bytes.size();
        }
    }

    // Where the first line starts: after the mark, if one was skipped.
    qsizetype start() const { return m_start; }
    std::vector<SlotTable::Line> take() { return std::move(m_lines); }

private:
    void store(const char *data, qsizetype start, qsizetype end)
    {
        const void *eq = std::memchr(data + start, '=', std::size_t(end - start));
        if (!eq)
            throw Error(Error::InvalidArgument);
        checkRoom(m_lines.size());
        const qsizetype nameLength = static_cast<const char *>(eq) - (data + start);
        m_lines.push_back(SlotTable::Line{start, nameLength, end - start - nameLength - 1});
    }

    std::vector<SlotTable::Line> m_lines;
    tonvella::LineEnds m_ends;
    qsizetype m_next = -1; // -1 until it is known whether the file starts with a mark
    qsizetype m_start = 0;
    bool m_skipMark;
};

// The pieces between CR LF pairs, each split at its first "="; none is skipped.
std::vector<SlotTable::Pair> parsePieces(QStringView text)
{
    std::vector<SlotTable::Pair> pairs;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(kCrLf, start);
        const QStringView piece = end < 0 ? text.sliced(start) : text.sliced(start, end - start);
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            throw Error(Error::InvalidArgument);
        checkRoom(pairs.size());
        pairs.push_back(SlotTable::Pair{piece.left(eq).toString(), piece.sliced(eq + 1).toString()});
        if (end < 0)
            return pairs;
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
    // The lines are found on the bytes alone, whatever the encoding, while the file is
    // read, and the file is checked for UTF-8 only once it parsed: a file that is no
    // table (a play list of a million lines) fails at its first line without being
    // held or checked whole.
    try {
        LineParser parser(m_platformText, m_platformText);
        QByteArray bytes = FileReader::read(
            FileName, [&parser](QByteArrayView soFar, bool complete) { parser.parse(soFar, complete); },
            tonvella::kMaxTextFileBytes);
        const SlotTable::Encoding encoding
            = m_platformText && TextCodec::isValidUtf8(QByteArrayView(bytes).sliced(parser.start()))
            ? SlotTable::Encoding::Utf8
            : SlotTable::Encoding::Windows1252;
        m_table->assign(std::move(bytes), encoding, parser.take());
    } catch (const std::bad_alloc &) {
        DelAll();
        throw Error(Error::OutOfMemory);
    }
}

void ConfigFile::ConfigSave(const QString &FileName) const
{
    withinMemory([&] {
        QString text = GetAll();
        if (!text.isEmpty())
            text += kCrLf;
        FileStore::replace(FileName, TextCodec(m_platformText).encode(text));
    });
}

QString ConfigFile::GetValue(const QString &KeyName, const QString &DefValue) const
{
    return withinMemory([&] {
        const int slot = m_table->findName(KeyName);
        if (slot >= 0)
            return m_table->value(slot);
        return DefValue.isEmpty() ? notFound() : DefValue;
    });
}

QString ConfigFile::GetName(const QString &KeyValue) const
{
    return withinMemory([&] {
        const int slot = m_table->findValue(KeyValue);
        return slot >= 0 ? m_table->name(slot) : notFound();
    });
}

void ConfigFile::WriteValue(const QString &KeyName, const QString &KeyValue)
{
    withinMemory([&] { m_table->writeValue(KeyName, KeyValue); });
}

void ConfigFile::WriteValueNoCheck(const QString &KeyName, const QString &KeyValue)
{
    withinMemory([&] { m_table->writeValueNoCheck(KeyName, KeyValue); });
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
    return withinMemory([this] {
        QString all;
        const int last = m_table->lastIndex();
        qsizetype bound = 0;
        for (int i = 0; i <= last; ++i)
            bound += m_table->sizeBound(i) + 3;
        all.reserve(bound);
        for (int i = 0; i <= last; ++i) {
            if (m_table->isHole(i))
                continue;
            m_table->appendEntry(all, i);
            all += kCrLf;
        }
        if (all.size() > 2)
            all.chop(2);
        return all;
    });
}

void ConfigFile::WriteAll(const QString &NewConfig)
{
    DelAll();
    if (NewConfig.isEmpty())
        return;
    try {
        m_table->assign(parsePieces(NewConfig));
    } catch (const std::bad_alloc &) {
        DelAll();
        throw Error(Error::OutOfMemory);
    }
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
    return withinMemory([&]() -> QString {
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
    });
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
