#pragma once

// Plain, slow restatements of the rules that the fuzz targets check the code against.
// They share nothing with the code under test, so a disagreement is a finding in one
// of the two, never an agreement of two copies of the same mistake.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace fuzzref {

// Stops the run with a message that names the broken rule; libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// The text with every character outside printable ASCII as \uXXXX, for messages.
inline QString shown(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// The first place where two lists of lines differ, for messages.
inline QString firstDifference(const QStringList &got, const QStringList &expected)
{
    for (qsizetype i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const QString a = i < got.size() ? shown(got[i]) : QStringLiteral("(none)");
        const QString b = i < expected.size() ? shown(expected[i]) : QStringLiteral("(none)");
        if (a != b)
            return QStringLiteral("line %1: \"%2\", expected \"%3\"").arg(i).arg(a, b);
    }
    return QString();
}

inline void check(bool ok, const char *what, const QString &detail = QString())
{
    if (!ok)
        fail(what, detail);
}

// Windows-1252, the five undefined bytes standing for the C1 controls of the same value.
inline QChar windows1252(unsigned char byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(char16_t(byte));
}

inline QString fromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text += windows1252(static_cast<unsigned char>(c));
    return text;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF, no
// sequence cut off at the end.
inline bool validUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int more = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1, min = 0x80, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, min = 0x800, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, min = 0x10000, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// UTF-8 that is known to be valid, a byte-order mark kept as a character wherever it is.
inline QString fromValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

struct Pair {
    QString name;
    QString value;
};

// A kv file's entries, or the error number of its load. Exact text: Windows-1252, lines
// end at CR or CR LF. Platform text: a leading UTF-8 mark dropped, UTF-8 when all of
// the rest is, else Windows-1252, and LF ends a line too.
struct KvFile {
    int error = 0;
    std::vector<Pair> entries;
};

inline KvFile parseKvFile(QByteArrayView bytes, bool platformText)
{
    KvFile file;
    bool utf8 = false;
    if (platformText) {
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        utf8 = validUtf8(bytes);
    }
    const auto decode = [&](QByteArrayView part) {
        return utf8 ? fromValidUtf8(part) : fromWindows1252(part);
    };
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && !(platformText && bytes[end] == '\n'))
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (!line.isEmpty()) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                return KvFile{5, {}};
            if (file.entries.size() == 65536)
                return KvFile{9, {}};
            file.entries.push_back({decode(line.first(eq)), decode(line.sliced(eq + 1))});
        }
        start = end + 1;
        if (end < n && bytes[end] == '\r' && start < n && bytes[start] == '\n')
            ++start;
    }
    return file;
}

// WriteAll's pieces: cut at every CR LF, none skipped, each split at its first "=".
inline KvFile parsePieces(const QString &text)
{
    KvFile file;
    if (text.isEmpty())
        return file;
    const QStringList pieces = text.split(QStringLiteral("\r\n"));
    for (const QString &piece : pieces) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            return KvFile{5, {}};
        if (file.entries.size() == 65536)
            return KvFile{9, {}};
        file.entries.push_back({piece.left(eq), piece.mid(eq + 1)});
    }
    return file;
}

// GetAll of a table holding these entries in slots 0 upwards.
inline QString getAll(const std::vector<Pair> &entries)
{
    QStringList lines;
    for (const Pair &e : entries) {
        if (!e.name.isEmpty())
            lines.append(e.name + u'=' + e.value);
    }
    return lines.join(QStringLiteral("\r\n"));
}

inline QString getValue(const std::vector<Pair> &entries, const QString &name)
{
    for (const Pair &e : entries) {
        if (e.name == name)
            return e.value;
    }
    return QStringLiteral("[NOT FOUND]");
}

inline QString getName(const std::vector<Pair> &entries, const QString &value)
{
    for (const Pair &e : entries) {
        if (e.value == value)
            return e.name;
    }
    return QStringLiteral("[NOT FOUND]");
}

// A plain play list's lines: a leading UTF-8 mark dropped, UTF-8 when all of the file
// is, else Windows-1252; CR LF, LF and CR end lines; a final line end adds no line; a
// line of 4,096 bytes or more in UTF-8 is too long for a path and left out.
inline QStringList plainListLines(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const bool utf8 = validUtf8(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        const QString text = utf8 ? fromValidUtf8(line) : fromWindows1252(line);
        if (text.toUtf8().size() < 4096)
            lines.append(text);
        start = end + 1;
        if (end < n && bytes[end] == '\r' && start < n && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

} // namespace fuzzref
