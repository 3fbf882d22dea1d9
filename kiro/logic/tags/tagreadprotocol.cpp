/*
 * Builds and parses the binary messages that ask for a file's tags or picture and carry the
 * answer. Each message starts with one byte telling its kind; numbers are little-endian and texts,
 * names and pictures follow their size in bytes. The take functions parse from the front of a
 * buffer that may hold only part of a message: Incomplete leaves it whole, so the caller can
 * append more bytes and call again, and parsing restarts at the first byte. Only Complete removes
 * the message, leaving whatever follows it for the next call.
 */
#include "logic/tags/tagreadprotocol.h"

#include "logic/tags/tagbounds.h"

#include <QtEndian>

namespace kiro::tagread {

namespace {

// A bounded text is at most kTagTextLimit UTF-16 units, each at most 3 bytes of UTF-8
// (a surrogate pair: 2 units, 4 bytes).
constexpr quint32 kLongestText = quint32(kTagTextLimit) * 3;

// The byte order is fixed, whatever the machine's: 5 goes out as the bytes 5, 0, 0, 0.
void putU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putI64(QByteArray &out, qint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

void putText(QByteArray &out, const QString &text)
{
    // The size counts UTF-8 bytes, not QString units: a lone "é" is one unit but is sent with size
    // 2.
    const QByteArray utf8 = text.toUtf8();
    putU32(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads from a buffer front to back, remembering whether it ran out.
class Cursor {
public:
    // Keeps a reference, so the buffer must outlive the cursor and stay unchanged until the last
    // read; the callers remove bytes only once parsing is over.
    explicit Cursor(const QByteArray &buffer) : m_buffer(buffer) {}

    bool has(qsizetype count) const { return m_buffer.size() - m_at >= count; }
    qsizetype at() const { return m_at; }

    // The reads do not check the bounds themselves: has() must have confirmed the bytes first.
    quint32 u32()
    {
        const quint32 value = qFromLittleEndian<quint32>(m_buffer.constData() + m_at);
        m_at += 4;
        return value;
    }
    qint64 i64()
    {
        const qint64 value = qFromLittleEndian<qint64>(m_buffer.constData() + m_at);
        m_at += 8;
        return value;
    }
    QByteArray bytes(qsizetype count)
    {
        QByteArray value = m_buffer.mid(m_at, count);
        m_at += count;
        return value;
    }

private:
    const QByteArray &m_buffer;
    qsizetype m_at = 0;
};

// One text of an answer: Incomplete and Broken as takeAnswer() says.
Take takeText(Cursor &cursor, QString &text)
{
    if (!cursor.has(4))
        return Take::Incomplete;
    const quint32 size = cursor.u32();
    // Checked before waiting for the bytes: a damaged size of, say, 4,000,000,000 would otherwise
    // look like a text still arriving and keep the caller waiting.
    if (size > kLongestText)
        return Take::Broken;
    if (!cursor.has(size))
        return Take::Incomplete;
    text = QString::fromUtf8(cursor.bytes(size));
    return Take::Complete;
}

} // namespace

QByteArray request(const QByteArray &name)
{
    QByteArray out;
    // One byte for the kind and four for the size, then the name.
    out.reserve(5 + name.size());
    out.append(char(Ask::Tags));
    putU32(out, quint32(name.size()));
    out.append(name);
    return out;
}

QByteArray pictureRequest(const QByteArray &name, quint32 maxBytes)
{
    QByteArray out;
    out.reserve(9 + name.size());
    out.append(char(Ask::Picture));
    // The limit goes before the name's size, the order in which takeRequest() reads them.
    putU32(out, maxBytes);
    putU32(out, quint32(name.size()));
    out.append(name);
    return out;
}

Take takeRequest(QByteArray &buffer, Request &taken)
{
    Cursor cursor(buffer);
    if (!cursor.has(1))
        return Take::Incomplete;
    Request read;
    // The cast accepts whatever byte arrived, so the value is compared with the known kinds before
    // anything depends on it.
    read.ask = Ask(cursor.bytes(1).at(0));
    if (read.ask != Ask::Tags && read.ask != Ask::Picture)
        return Take::Broken;
    if (read.ask == Ask::Picture) {
        if (!cursor.has(4))
            return Take::Incomplete;
        read.maxBytes = cursor.u32();
        if (read.maxBytes > kLargestPicture)
            return Take::Broken;
    }
    if (!cursor.has(4))
        return Take::Incomplete;
    const quint32 size = cursor.u32();
    if (size > quint32(kLongestName))
        return Take::Broken;
    if (!cursor.has(size))
        return Take::Incomplete;
    read.name = cursor.bytes(size);
    // Reached only with the whole request read; on every earlier return both the buffer and
    // `taken` are untouched.
    buffer.remove(0, cursor.at());
    taken = std::move(read);
    return Take::Complete;
}

QByteArray answer(const std::optional<TagInfo> &tags)
{
    QByteArray out;
    if (!tags) {
        out.append(char(0));
        return out;
    }
    // Bounding here keeps each text within the 3072 bytes (1024 units of 3) that takeText()
    // accepts; a longer one would make the whole answer Broken.
    const TagInfo bounded = boundedTags(*tags);
    out.append(char(1));
    putText(out, bounded.title);
    putText(out, bounded.artist);
    putText(out, bounded.album);
    putU32(out, quint32(bounded.track));
    putI64(out, bounded.lengthMs);
    return out;
}

Take takeAnswer(QByteArray &buffer, std::optional<TagInfo> &tags)
{
    Cursor cursor(buffer);
    if (!cursor.has(1))
        return Take::Incomplete;
    const char kind = cursor.bytes(1).at(0);
    if (kind == 0) {
        buffer.remove(0, cursor.at());
        tags.reset();
        return Take::Complete;
    }
    if (kind != 1)
        return Take::Broken;
    TagInfo read;
    // The same order as answer() writes them; nothing in the message names the fields.
    for (QString *text : {&read.title, &read.artist, &read.album}) {
        const Take took = takeText(cursor, *text);
        if (took != Take::Complete)
            return took;
    }
    // Four bytes of track and eight of length.
    if (!cursor.has(12))
        return Take::Incomplete;
    read.track = qint32(cursor.u32());
    read.lengthMs = cursor.i64();
    if (read.track < 0 || read.lengthMs < 0)
        return Take::Broken;
    buffer.remove(0, cursor.at());
    // A text of kLongestText bytes can still decode to more units than a bounded one.
    tags = boundedTags(std::move(read));
    return Take::Complete;
}

QByteArray pictureAnswer(const QByteArray &picture)
{
    QByteArray out;
    // An empty picture is sent as kind 0, so a size of 0 after kind 2 can only be damage, and
    // takePictureAnswer() refuses it.
    if (picture.isEmpty()) {
        out.append(char(0));
        return out;
    }
    out.reserve(5 + picture.size());
    out.append(char(2));
    putU32(out, quint32(picture.size()));
    out.append(picture);
    return out;
}

Take takePictureAnswer(QByteArray &buffer, quint32 maxBytes, QByteArray &picture)
{
    Cursor cursor(buffer);
    if (!cursor.has(1))
        return Take::Incomplete;
    const char kind = cursor.bytes(1).at(0);
    if (kind == 0) {
        buffer.remove(0, cursor.at());
        picture.clear();
        return Take::Complete;
    }
    if (kind != 2)
        return Take::Broken;
    if (!cursor.has(4))
        return Take::Incomplete;
    const quint32 size = cursor.u32();
    if (size == 0 || size > maxBytes)
        return Take::Broken;
    if (!cursor.has(size))
        return Take::Incomplete;
    // Copied out before the buffer is cut, since the removal shifts the bytes behind it.
    picture = cursor.bytes(size);
    buffer.remove(0, cursor.at());
    return Take::Complete;
}

} // namespace kiro::tagread
