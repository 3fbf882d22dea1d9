#pragma once

// Media files made to hurt a tag reader, written by the tests themselves: tags nested
// until the reader's stack runs out, a compressed frame that unpacks to hundreds of
// megabytes, a sparse file of a terabyte, a FIFO named as a song.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <sys/stat.h>
#include <zlib.h>

namespace kiro::test {

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

// An ID3v2.3 tag around `frames`: its size is told in the 7-bit bytes of the format.
inline QByteArray id3v23(const QByteArray &frames)
{
    const quint32 size = quint32(frames.size());
    QByteArray header("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        header.append(char((size >> shift) & 0x7f));
    return header + frames;
}

// `depth` frames of `id`, each the only embedded frame of the one before; `body` is what
// each carries before the frame it embeds.
inline QByteArray nestedFrames(const char *id, const QByteArray &body, int depth)
{
    const qsizetype each = 10 + body.size();
    QByteArray out;
    out.reserve(each * depth);
    for (int level = 0; level < depth; ++level) {
        out.append(id, 4);
        out.append(bigEndian32(quint32(body.size() + each * (depth - level - 1))));
        out.append("\0\0", 2);
        out.append(body);
    }
    return out;
}

// Chapter frames, each inside the one before.
inline QByteArray nestedChapters(int depth)
{
    return id3v23(nestedFrames("CHAP", QByteArray("c\0", 2) + QByteArray(16, '\0'), depth));
}

// Tables of contents, each inside the one before.
inline QByteArray nestedContents(int depth)
{
    return id3v23(nestedFrames("CTOC", QByteArray("t\0\x03\x00", 4), depth));
}

// MP4 'moov' boxes, each inside the one before.
inline QByteArray nestedAtoms(int depth)
{
    QByteArray out;
    out.reserve(8 * depth);
    for (int level = 0; level < depth; ++level) {
        out.append(bigEndian32(quint32(8 * (depth - level))));
        out.append("moov", 4);
    }
    return out;
}

// An artist frame compressed with zlib that unpacks to `unpacked` bytes of text; made a
// megabyte at a time, so the test never holds the text itself.
inline QByteArray compressedArtist(qint64 unpacked)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray packed;
    const QByteArray chunk(1 << 20, 'A');
    QByteArray out(1 << 16, '\0');
    const auto pump = [&](const QByteArray &in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            packed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    pump(QByteArray(1, '\0'), Z_NO_FLUSH); // the text's encoding: Latin-1
    for (qint64 done = 1; done < unpacked; done += chunk.size())
        pump(chunk, Z_NO_FLUSH);
    pump(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    // Compressed (0x80 in the second flag byte); the unpacked size comes first.
    const QByteArray data = bigEndian32(quint32(unpacked)) + packed;
    return id3v23(QByteArray("TPE1", 4) + bigEndian32(quint32(data.size())) + QByteArray("\x00\x80", 2) + data);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file of `size` bytes that takes no room: zeros the file system does not store.
inline bool writeSparse(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace kiro::test
