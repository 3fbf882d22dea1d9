#include "logic/searchfile/plainlistreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kiro::PlainListReader;

namespace {

// Keeps every call, so that a test sees what a reading handed over and when.
class RecordingSink final : public PlainListReader::LineSink {
public:
    // A reading may start more than once. Each start opens a list of its own, so lines handed over
    // before a restart stay apart from those after it, and both members keep the same length.
    void start(qsizetype lines) override
    {
        starts.append(lines);
        this->lines.append(QStringList());
    }
    // Goes into the list of the latest start. A start has to come first, because last() must not
    // be called on an empty list.
    void add(QString &&line) override { lines.last().append(std::move(line)); }

    QList<qsizetype> starts;
    QList<QStringList> lines; // the lines after each start
};

} // namespace

class TestPlainListReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void pieceBoundaries_data();
    void pieceBoundaries();
    void unreadable();
    void startsOverAsWindows1252();
    void largeFiles_data();
    void largeFiles();

private:
    QString write(const QByteArray &bytes);
    QTemporaryDir m_dir;
    // Numbers the written files, so that no row reads bytes left by another one.
    int m_files = 0;
};

// Gives an empty path when the file can't be opened or takes fewer bytes than asked. QFile may
// still hold bytes in its buffer at the size check; its destructor writes them out before the
// caller gets to use the path.
QString TestPlainListReader::write(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("list%1.m3u").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A line end closes a line and does not open another one, so "a\r\nb\r\n" would give two lines,
// not three. Text after the last line end still counts as a line.
void TestPlainListReader::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n") << QStringList{"/m/a.mp3", "/m/b.mp3"};
    QTest::newRow("LF") << QByteArray("/m/a.mp3\n/m/b.mp3\n") << QStringList{"/m/a.mp3", "/m/b.mp3"};
    QTest::newRow("CR") << QByteArray("/m/a.mp3\r/m/b.mp3\r") << QStringList{"/m/a.mp3", "/m/b.mp3"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("one line end only") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("blank line in the middle") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    // The LF closes "a", the CR after it closes an empty line, and "b" stays open to the end. Only
    // the order CR, LF makes a pair.
    QTest::newRow("LF then CR is two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF is two line ends") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("nothing trimmed or skipped")
        << QByteArray("  a b \r\n#EXTM3U\r\nname=value\r\n\t\r\n")
        << QStringList{"  a b ", "#EXTM3U", "name=value", "\t"};
    QTest::newRow("UTF-8") << QByteArray("/m/M\xC3\xBCsik/\xE2\x82\xAC.mp3\n")
                           << QStringList{QString::fromUtf8("/m/Müsik/€.mp3")};
    QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBF/a\r\n") << QStringList{"/a"};
    // Nothing is left once the mark is taken off, so this gives no line at all, just like the
    // empty file.
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one.
    QTest::newRow("mark on a later line is a character")
        << QByteArray("a\n\xEF\xBB\xBF" "b\n") << QStringList{"a", QString(QChar(0xFEFF)) + QLatin1Char('b')};
    // The byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
    // row tells the two apart.
    QTest::newRow("Windows-1252") << QByteArray("/m/M\xFCsik/\x80.mp3\r\n")
                                  << QStringList{QString::fromUtf8("/m/Müsik/€.mp3")};
    // One invalid byte anywhere makes the whole file Windows-1252.
    QTest::newRow("Windows-1252 after UTF-8 lines")
        << QByteArray("\xC3\xBC\r\n\xFC\r\n") << QStringList{QString::fromUtf8("Ã¼"), QString::fromUtf8("ü")};
    // The mark has to go before the choice of encoding; otherwise its three bytes would show up as
    // three characters in front of the ü.
    QTest::newRow("Windows-1252 keeps the mark dropped")
        << QByteArray("\xEF\xBB\xBF\xFC\r\n") << QStringList{QString::fromUtf8("ü")};
    // C3 BC is a valid pair only when the bytes touch. With CR LF between them both are invalid,
    // and each becomes a Windows-1252 character on its own line.
    QTest::newRow("sequence cut by a line end")
        << QByteArray("\xC3\r\n\xBC\r\n") << QStringList{QString::fromUtf8("Ã"), QString::fromUtf8("¼")};
}

void TestPlainListReader::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    QCOMPARE(PlainListReader::parse(bytes), expected);
    const QString path = write(bytes);
    QVERIFY(!path.isEmpty());
    const std::optional<QStringList> read = PlainListReader::read(path);
    // An empty file must give an empty list here, not the missing value that stands for a failed
    // reading.
    QVERIFY(read.has_value());
    QCOMPARE(*read, expected);
    // The count that a sink makes room by is the number of lines that follow.
    RecordingSink sink;
    QVERIFY(PlainListReader::read(path, sink));
    QVERIFY(!sink.starts.isEmpty());
    QCOMPARE(sink.starts.first(), expected.size());
    // Only the lines after the last start count, since a reading that restarts hands over its
    // first lines again.
    QCOMPARE(sink.lines.last(), expected);
}

namespace {

// `size` bytes of lines of `c` (paths are far shorter than a piece), each ended by LF but
// the last, which stays open for what follows; with their text, the open one last.
struct Filler {
    // Full lines take 100 bytes each. The loop stops while at least one byte is still due, so the
    // open line has 1 to 100 characters: for 1048575 bytes there are 10485 full lines and an open
    // one of 75.
    Filler(qsizetype size, char c)
    {
        const QByteArray line = QByteArray(99, c) + '\n';
        while (bytes.size() + line.size() < size) {
            bytes += line;
            lines.append(QString::fromLatin1(line.chopped(1)));
        }
        const QByteArray open(size - bytes.size(), c);
        bytes += open;
        lines.append(QString::fromLatin1(open));
    }
    // The lines with `more` appended to the open one.
    QStringList with(const QString &more) const
    {
        // Works on a copy, so that one filler can serve several rows. An empty `more` gives the
        // lines unchanged.
        QStringList all = lines;
        all.last() += more;
        return all;
    }

    QByteArray bytes;
    QStringList lines;
};

} // namespace

void TestPlainListReader::pieceBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // The file is read in pieces of 1 MiB; put the interesting bytes across the seam.
    constexpr int kPiece = 1 << 20;
    // One byte short of a piece: the first byte put behind the filler ends the first piece, and
    // the second one opens the next.
    const Filler filler(kPiece - 1, 'f');
    // The CR is the last byte of one piece and the LF the first of the next. Taken apart they
    // would give an extra empty line before "next".
    QTest::newRow("CR LF across the seam")
        << (filler.bytes + "\r\nnext\r\n") << filler.with({}) + QStringList{"next"};
    QTest::newRow("line across the seam") << (filler.bytes + "xy\r\n") << filler.with("xy");
    const Filler g(kPiece - 1, 'g');
    // The CR ends both the piece and the file, so the reader can't wait for a following LF. The
    // open line must be closed without an empty one after it.
    QTest::newRow("CR at the very end of a piece") << (g.bytes + "\r") << g.lines;
    QTest::newRow("UTF-8 across the seam")
        << (filler.bytes + "\xC3\xBC\n") << filler.with(QString::fromUtf8("ü"));
    const Filler h(kPiece, 'h');
    // Three bytes come before a filler of a full piece, so the \xFC lies in the second piece. The
    // first line was valid UTF-8 when it was read and must still come out as Windows-1252.
    QTest::newRow("invalid byte in a later piece")
        << (QByteArray("\xC3\xBC\n") + h.bytes + "\n\xFC\n")
        << QStringList{QString::fromUtf8("Ã¼")} + h.lines + QStringList{QString::fromUtf8("ü")};
}

void TestPlainListReader::pieceBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    const QString path = write(bytes);
    QVERIFY(!path.isEmpty());
    const std::optional<QStringList> read = PlainListReader::read(path);
    QVERIFY(read.has_value());
    QCOMPARE(*read, expected);
}

// A missing file, a folder and an empty path must each give no value, which keeps a failure apart
// from an empty list.
void TestPlainListReader::unreadable()
{
    QVERIFY(!PlainListReader::read(m_dir.filePath(QStringLiteral("missing.m3u"))).has_value());
    QVERIFY(!PlainListReader::read(m_dir.path()).has_value());
    QVERIFY(!PlainListReader::read(QString()).has_value());

    const QString locked = write("a\r\n");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // Some users, such as root, can read a file whatever its permission bits say. The check below
    // would mean nothing for them, so it is skipped.
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("running with permission to read every file");
    QVERIFY(!PlainListReader::read(locked).has_value());
}

// A file that is valid UTF-8 up to its last line, a piece after the start: the sink is
// told to start over with the same count and then gets every line as Windows-1252.
void TestPlainListReader::startsOverAsWindows1252()
{
    QByteArray bytes = "/m/M\xC3\xBCsik.mp3\r\n";
    QStringList expected{QString::fromUtf8("/m/MÃ¼sik.mp3")};
    // The lines add up to about 1.39 million bytes, more than the 1048576 of a piece, which puts
    // the invalid byte at the end into a later piece.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray line = "/m/" + QByteArray::number(i) + ".mp3";
        bytes += line + "\r\n";
        expected.append(QString::fromLatin1(line));
    }
    bytes += "/m/\xFC.mp3";
    expected.append(QString::fromUtf8("/m/ü.mp3"));
    QVERIFY(bytes.size() > 1 << 20);

    RecordingSink fromMemory;
    PlainListReader::parse(bytes, fromMemory);
    RecordingSink fromFile;
    QVERIFY(PlainListReader::read(write(bytes), fromFile));
    for (const RecordingSink *sink : {&fromMemory, &fromFile}) {
        // Both starts announce 100002 lines: the first, the 100000 from the loop and the last. The
        // count can't change with the encoding, because CR and LF are the same bytes in both.
        QCOMPARE(sink->starts, (QList<qsizetype>{expected.size(), expected.size()}));
        QCOMPARE(sink->lines.last(), expected);
    }
}

namespace {

// A file of more than 4 MiB (read on a thread of its own) built line by line, with the
// lines a reading must give.
struct LargeFile {
    QByteArray bytes;
    QStringList lines;
    int starts = 1;
};

enum class Large { Ascii, MixedEnds, LongLine, InvalidAtEnd, ByteOrderMark, NearPathMax, BlankLines, Pairs };

// `offset` bytes of a first line shift the file against wherever a reading cuts it.
LargeFile largeFile(Large kind, int offset)
{
    LargeFile file;
    if (kind == Large::Pairs) {
        // Six bytes a line: one cut in six falls between a CR and its LF.
        file.bytes = QByteArray(offset, 'o') + "\r\n";
        file.lines.append(QString(offset, QLatin1Char('o')));
        while (file.bytes.size() < (5 << 20)) {
            file.bytes += "abcd\r\n";
            file.lines.append(QStringLiteral("abcd"));
        }
        return file;
    }
    if (kind == Large::ByteOrderMark)
        file.bytes = "\xEF\xBB\xBF";
    const char *const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; file.bytes.size() < (5 << 20); ++i) {
        QByteArray line = "/music/Artist " + QByteArray::number(i % 997) + "/" + QByteArray::number(i) + " Song.mp3";
        QString text = QString::fromLatin1(line);
        if (kind == Large::MixedEnds && i % 7 == 0) {
            line += "\xC3\xBC";
            text += QString::fromUtf8("\xC3\xBC");
        }
        if (kind == Large::LongLine && i == 30000) {
            file.bytes += QByteArray(5000, 'x') + "\r\n"; // no path: skipped
        }
        if (kind == Large::NearPathMax) {
            // Most bytes lie in lines of 4090 to 4101 bytes, the longer half no path.
            const QByteArray near(4090 + i % 12, char('a' + i % 26));
            file.bytes += near + (i % 2 ? "\n" : "\r\n");
            if (near.size() < 4096)
                file.lines.append(QString::fromLatin1(near));
        }
        if (kind == Large::BlankLines) {
            // Empty lines by every kind of line end, and CR LF as the pair it is.
            file.bytes += (i % 2 ? "\r\r\n\n" : "\n\r");
            file.lines += QStringList{QString(), QString(), QString()}.mid(0, i % 2 ? 3 : 2);
        }
        file.bytes += line + (kind == Large::MixedEnds ? ends[i % 3] : "\r\n");
        file.lines.append(text);
    }
    if (kind == Large::InvalidAtEnd) {
        file.bytes += "/m/\xFC.mp3\r\n";
        file.lines.append(QString::fromUtf8("/m/\xC3\xBC.mp3"));
        file.starts = 2;
    }
    return file;
}

} // namespace

void TestPlainListReader::largeFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("offset");
    QTest::newRow("ASCII lines, CR LF") << int(Large::Ascii) << 0;
    QTest::newRow("UTF-8 lines, every kind of line end") << int(Large::MixedEnds) << 0;
    QTest::newRow("a line too long for a path") << int(Large::LongLine) << 0;
    QTest::newRow("Windows-1252 byte in the last line") << int(Large::InvalidAtEnd) << 0;
    QTest::newRow("byte-order mark") << int(Large::ByteOrderMark) << 0;
    QTest::newRow("lines about as long as a path may be") << int(Large::NearPathMax) << 0;
    QTest::newRow("blank lines") << int(Large::BlankLines) << 0;
    for (int offset = 0; offset < 6; ++offset)
        QTest::addRow("CR LF pairs, shifted by %d", offset) << int(Large::Pairs) << offset;
}

// A large file is decoded on another thread in batches: it must give the same calls as
// the same bytes in memory, which are decoded in one go.
void TestPlainListReader::largeFiles()
{
    QFETCH(int, kind);
    QFETCH(int, offset);
    const LargeFile file = largeFile(Large(kind), offset);
    QVERIFY(file.bytes.size() > 4 << 20);

    RecordingSink fromMemory;
    PlainListReader::parse(file.bytes, fromMemory);
    RecordingSink fromFile;
    QVERIFY(PlainListReader::read(write(file.bytes), fromFile));
    const QList<qsizetype> starts(file.starts, file.lines.size());
    for (const RecordingSink *sink : {&fromMemory, &fromFile}) {
        QCOMPARE(sink->starts, starts);
        QCOMPARE(sink->lines.last(), file.lines);
    }
}

QTEST_MAIN(TestPlainListReader)
#include "tst_plainlistreader.moc"
