/*
 * Converts between file bytes and text in Windows-1252 or UTF-8. The member decode() and encode()
 * choose by m_platformText: when it is set, decoding tries UTF-8 first and falls back to
 * Windows-1252 on invalid bytes, and encoding gives UTF-8; otherwise both use Windows-1252 through
 * the tables here.
 */
#include "kv/textcodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace kv {

namespace {

// Bytes 0x80 to 0x9F; the undefined ones keep their own code point so they round-trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kUnmappable = '?';

// Codes below 0x80 and from 0xA0 to 0xFF are their own byte; the rest are searched for, so U+0153,
// entry 28, becomes 0x9C.
char encodeOne(char16_t c, bool &mapped)
{
    mapped = true;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return char(0x80 + i);
    }
    // The flag tells a substituted "?" from a real one, which the caller needs in order to skip
    // the second half of a surrogate pair.
    mapped = false;
    return kUnmappable;
}

constexpr std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b);
    return table;
}

constexpr std::array<char16_t, 256> kDecodeTable = makeDecodeTable();

} // namespace

QString TextCodec::decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kDecodeTable[in[i]];
    return text;
}

QStringView TextCodec::decodeWindows1252Into(QByteArrayView bytes, QString &scratch)
{
    // The scratch only grows, so it may be longer than this text; the view returned carries the
    // true length and holds until the scratch is next changed.
    if (scratch.size() < bytes.size())
        scratch.resize(bytes.size());
    char16_t *out = reinterpret_cast<char16_t *>(scratch.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kDecodeTable[in[i]];
    return QStringView(scratch.constData(), bytes.size());
}

QByteArray TextCodec::encodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool mapped = false;
        bytes.append(encodeOne(c, mapped));
        // A character outside the basic plane is one character, written once.
        if (!mapped && QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return bytes;
}

bool TextCodec::isValidUtf8(QByteArrayView bytes)
{
    // In pieces through a small buffer, since only the verdict is wanted. Each piece
    // ends before a lead byte, so no sequence is split and a sequence cut off by the
    // end of the file counts as an error.
    constexpr qsizetype kPiece = 16384;
    QString buffer(kPiece + 8, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = std::min(at + kPiece, bytes.size());
        // Steps back over continuation bytes: a three-byte character starting at 16383 moves the
        // end from 16384 to 16383, and the next piece begins with it.
        while (end < bytes.size() && end > at && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        // A run of continuation bytes as long as the piece is invalid anyway; taking the full
        // piece keeps the loop moving and lets the decoder report it.
        if (end == at)
            end = std::min(at + kPiece, bytes.size());
        // Stateless makes a sequence unfinished at the end of the piece an error at once, not
        // something held for later input.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        utf8.appendToBuffer(buffer.data(), bytes.sliced(at, end - at));
        if (utf8.hasError())
            return false;
        at = end;
    }
    return true;
}

QString TextCodec::decode(QByteArrayView bytes) const
{
    if (!m_platformText)
        return decodeWindows1252(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // The fallback gets the bytes with any leading mark already removed, so the mark's three bytes
    // don't turn up as Windows-1252 characters.
    if (utf8.hasError())
        return decodeWindows1252(bytes);
    return text;
}

QByteArray TextCodec::encode(QStringView text) const
{
    // No byte order mark is added, so one dropped by decode() is not written back.
    return m_platformText ? text.toUtf8() : encodeWindows1252(text);
}

} // namespace kv
