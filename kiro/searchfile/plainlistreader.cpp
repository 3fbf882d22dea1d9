#include "plainlistreader.h"

#include "kv/textcodec.h"

#include <QFile>
#include <QStringDecoder>

#include <functional>

namespace kiro {

namespace {

constexpr qsizetype kPieceSize = 1 << 20;
constexpr char kBom[] = "\xEF\xBB\xBF";

// Cuts a stream of bytes, handed over in pieces of any size, into lines. A CR at the
// end of one piece and an LF at the start of the next make one line end.
class LineSplitter {
public:
    using LineFn = std::function<void(QByteArrayView line)>;

    explicit LineSplitter(LineFn onLine) : m_onLine(std::move(onLine)) {}

    void feed(QByteArrayView piece)
    {
        if (m_atStart) {
            // The mark can be split over the first pieces; only complete marks count.
            m_head.append(piece);
            if (m_head.size() < 3 && QByteArrayView(kBom).startsWith(m_head))
                return;
            m_atStart = false;
            QByteArray head = std::move(m_head);
            m_head.clear();
            split(QByteArrayView(head).sliced(head.startsWith(kBom) ? 3 : 0));
            return;
        }
        split(piece);
    }

    // Hands over a last line that has no line end.
    void finish()
    {
        if (m_atStart) {
            m_atStart = false;
            QByteArray head = std::move(m_head);
            split(head);
        }
        if (!m_partial.isEmpty())
            m_onLine(m_partial);
        m_partial.clear();
    }

private:
    void split(QByteArrayView piece)
    {
        const char *data = piece.data();
        const qsizetype size = piece.size();
        qsizetype start = 0;
        if (m_skipLf && size > 0) {
            m_skipLf = false;
            if (data[0] == '\n')
                start = 1;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n')
                continue;
            const QByteArrayView tail(data + start, i - start);
            if (m_partial.isEmpty()) {
                m_onLine(tail);
            } else {
                m_partial.append(tail);
                m_onLine(m_partial);
                m_partial.clear();
            }
            if (c == '\r') {
                if (i + 1 < size) {
                    if (data[i + 1] == '\n')
                        ++i;
                } else {
                    m_skipLf = true;
                }
            }
            start = i + 1;
        }
        if (start < size)
            m_partial.append(data + start, size - start);
    }

    LineFn m_onLine;
    QByteArray m_head;
    QByteArray m_partial;
    bool m_atStart = true;
    bool m_skipLf = false;
};

// Turns lines into text, first as UTF-8; the first invalid line tells the caller to
// start again as Windows-1252. Line ends are ASCII in both encodings, so a file is
// valid UTF-8 exactly when each of its lines is.
class LineCollector {
public:
    explicit LineCollector(bool utf8) : m_utf8(utf8) {}

    void add(QByteArrayView line)
    {
        if (!m_utf8) {
            m_lines.append(kv::TextCodec::decodeWindows1252(line));
            return;
        }
        if (m_invalid)
            return;
        QString text = m_decoder.decode(line);
        if (m_decoder.hasError()) {
            m_invalid = true;
            m_lines.clear();
            return;
        }
        m_lines.append(std::move(text));
    }

    bool invalid() const { return m_invalid; }
    QStringList take() { return std::move(m_lines); }

private:
    bool m_utf8;
    bool m_invalid = false;
    // Stateless: a sequence cut off at a line's end counts as an error.
    // ConvertInitialBom: a mark inside the file is a character, not dropped.
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QStringList m_lines;
};

bool readInto(QFile &file, LineCollector &collector)
{
    if (!file.seek(0))
        return false;
    LineSplitter splitter([&collector](QByteArrayView line) { collector.add(line); });
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        splitter.feed(QByteArrayView(piece.constData(), got));
        if (collector.invalid())
            return true;
    }
    splitter.finish();
    return true;
}

} // namespace

std::optional<QStringList> PlainListReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    LineCollector utf8(true);
    if (!readInto(file, utf8))
        return std::nullopt;
    if (!utf8.invalid())
        return utf8.take();
    LineCollector windows1252(false);
    if (!readInto(file, windows1252))
        return std::nullopt;
    return windows1252.take();
}

QStringList PlainListReader::parse(QByteArrayView bytes)
{
    const auto run = [bytes](LineCollector &collector) {
        LineSplitter splitter([&collector](QByteArrayView line) { collector.add(line); });
        splitter.feed(bytes);
        splitter.finish();
    };
    LineCollector utf8(true);
    run(utf8);
    if (!utf8.invalid())
        return utf8.take();
    LineCollector windows1252(false);
    run(windows1252);
    return windows1252.take();
}

} // namespace kiro
