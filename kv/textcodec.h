#pragma once

#include "kv/kvexport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kv {

// Turns file bytes into text and back, in one of two forms.
//
// Exact (the default): Windows-1252 both ways, each byte one character. The five bytes
// that Windows-1252 leaves undefined stand for U+0081, U+008D, U+008F, U+0090 and
// U+009D, so every byte sequence reads and writes back unchanged. A character the code
// page lacks is written as "?" (one per character, surrogate pairs included).
//
// Platform text: read as UTF-8 when the whole file is valid UTF-8 and as Windows-1252
// otherwise, a leading UTF-8 byte-order mark dropped; written as UTF-8 without one.
class KV_EXPORT TextCodec
{
public:
    explicit TextCodec(bool platformText)
        : m_platformText(platformText)
    {
    }

    QString decode(QByteArrayView bytes) const;
    QByteArray encode(QStringView text) const;

    // Whether a lone LF ends a line, as in platform text; CR and CR LF always do.
    bool lfEndsLine() const { return m_platformText; }

    static QString decodeWindows1252(QByteArrayView bytes);
    static bool isValidUtf8(QByteArrayView bytes);
    // Decodes into scratch, reusing its storage, and answers the decoded part.
    static QStringView decodeWindows1252Into(QByteArrayView bytes, QString &scratch);
    static QByteArray encodeWindows1252(QStringView text);

private:
    bool m_platformText;
};

} // namespace kv
