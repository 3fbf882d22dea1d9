// The table's file: the line rules, both text forms, the file errors, and the save
// that replaces a file as one step.

#include "kv/configfile.h"
#include "kv/error.h"
#include "kv/filereader.h"
#include "kvtesthelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using kv::ConfigFile;
using kv::FileReader;
using kvtest::errorOf;
using kvtest::kNotFound;

namespace {

// The file is closed, and so flushed, when the function returns; a test can load it straight away.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Each line ends with CR LF, the last one too, so a test can append one more line directly.
QByteArray numberedLines(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    return bytes;
}

// The 256 byte values in order, without CR, which would end a line, and =, which would split a
// name. LF stays in, as exact text keeps it inside the line. Both left-out bytes lie below 0x81,
// so that byte stands at index 0x81 - 2.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '=')
            bytes += char(b);
    }
    return bytes;
}

} // namespace

class TestConfigFileStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and before each data row, so a row never sees the files
    // of the one before.
    void init();
    void load_data();
    void load();
    void saveWritesEntriesWithCrLf_data();
    void saveWritesEntriesWithCrLf();
    void exactTextRoundTripsEveryByte();
    void exactTextEncoding();
    void platformTextWritesUtf8();
    void crInsideValueSplitsOnReload();
    void loadErrors_data();
    void loadErrors();
    void saveFailureKeepsFileAndTable_data();
    void saveFailureKeepsFileAndTable();
    void saveReplacesKeepingModeAndLink();
    void saveToDeviceWritesInPlace();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Hidden entries are listed too, so a temporary file left by a save would show up. The list
    // comes sorted by name, and the comparisons rely on that.
    QStringList leftovers() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // One folder for the whole run, removed with the test object.
    QTemporaryDir m_dir;
};

void TestConfigFileStorage::init()
{
    QVERIFY(m_dir.isValid());
    // The names are collected before the first removal, so the loop does not depend on a folder
    // that changes under it.
    for (const QString &name : leftovers())
        QVERIFY(QFileInfo(path(name)).isDir() ? QDir(path(name)).removeRecursively() : QFile::remove(path(name)));
}

void TestConfigFileStorage::load_data()
{
    QTest::addColumn<bool>("platform");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QString>("all");

    // Adds a case twice, once for each text form, for rules the two share. The cases further down,
    // where the forms differ, are added one at a time.
    const auto both = [](const char *name, const QByteArray &bytes, int error, int lastIndex, const QString &all) {
        QTest::addRow("exact: %s", name) << false << bytes << error << lastIndex << all;
        QTest::addRow("platform: %s", name) << true << bytes << error << lastIndex << all;
    };
    // Unlike a piece in WriteAll, an empty line is no error: it is skipped, so b goes to slot 1.
    both("empty line takes no slot", "a=1\r\n\r\nb=2\r\n", 0, 1, "a=1\r\nb=2");
    // The second line becomes a hole in slot 1, counted by LastIndex and left out of GetAll.
    both("split at first =", "x=1=2\r\n=5\r\n", 0, 1, "x=1=2");
    both("spaces kept", " a = b\r\n", 0, 0, " a = b");
    both("no final line end", "a=1\r\nb=2", 0, 1, "a=1\r\nb=2");
    // A file line ends at CR alone as well, whereas WriteAll keeps a lone CR in the value.
    both("CR alone ends a line", "a=1\rb=2\r", 0, 1, "a=1\r\nb=2");
    // The first CR ends a=1; the CR LF after it ends an empty line, which is skipped.
    both("CR CR LF gives an empty line", "a=1\r\r\nb=2", 0, 1, "a=1\r\nb=2");
    both("every line empty", "\r\n\r\n\r", 0, -1, "");
    both("empty file", "", 0, -1, "");
    // A line without = fails the whole load with error 5, and entries read before it are dropped.
    both("bare path", "/home/me/song.mp3\r\n", 5, -1, "");
    both("line without = after good ones", "a=1\r\nb\r\n", 5, -1, "");
    // The text is left empty here because load() does not compare it for a full table.
    both("65536 lines", numberedLines(65536), 0, 65535, QString());
    both("65537 lines", numberedLines(65537), 9, -1, "");
    // The last line is both one too many and without =. Error 5 is expected, so the = is looked
    // for before the slots are counted.
    both("65537 lines, the last bare", numberedLines(65536) + "bare", 5, -1, "");
    // The empty lines take no slot, so they do no harm after a full table.
    both("65537 lines with empty ones between", numberedLines(65536) + "\r\n\r\n", 0, 65535, QString());
    // Files are parsed piece by piece as they are read; the seam must not show.
    const QByteArray filler(FileReader::kPieceSize - 3, 'x');
    both("CR LF across the piece seam", "a=" + filler + "\r\nb=2\r\n", 0, 1,
         QString::fromLatin1("a=" + filler + "\r\nb=2"));
    // The first y is the last byte of the first piece; the other three come with the second.
    both("line across the piece seam", "a=" + filler + "yyyy\r\nb=2", 0, 1,
         QString::fromLatin1("a=" + filler + "yyyy\r\nb=2"));
    both("bare line in a later piece", "a=" + filler + "\r\nbare\r\n", 5, -1, "");

    // In exact text LF alone ends nothing, so this is one entry whose value is 1, LF, b=2.
    QTest::newRow("exact: lone LF belongs to the line") << false << QByteArray("a=1\nb=2\r\n") << 0 << 0
                                                       << "a=1\nb=2";
    // The LF stays at the end of a's value and the CR ends the line. The CR LF in the expected
    // text is the one GetAll puts between entries.
    QTest::newRow("exact: LF CR") << false << QByteArray("a=1\n\rb=2") << 0 << 1 << "a=1\n\r\nb=2";
    QTest::newRow("platform: LF ends a line") << true << QByteArray("a=1\nb=2\n\nc=3") << 0 << 2
                                              << "a=1\r\nb=2\r\nc=3";
    // The LF ends a=1 and the CR ends an empty line.
    QTest::newRow("platform: LF CR is two line ends") << true << QByteArray("a=1\n\rb=2") << 0 << 1
                                                      << "a=1\r\nb=2";
    // Each byte becomes one character; 0x80 and 0x9F map to the euro sign and a Y with diaeresis,
    // not to the code points 0x80 and 0x9F.
    QTest::newRow("exact: Windows-1252") << false << QByteArray("n=\xE5\xE7\x80\x9F\r\n") << 0 << 0
                                         << QStringLiteral("n=\u00E5\u00E7\u20AC\u0178");
    // The two bytes of one UTF-8 letter become two characters, since exact text does not look for
    // UTF-8.
    QTest::newRow("exact: UTF-8 read byte by byte") << false << QByteArray("n=\xC3\xA5") << 0 << 0
                                                    << QStringLiteral("n=\u00C3\u00A5");
    QTest::newRow("platform: UTF-8") << true << QByteArray("n=\xC3\xA5\xE2\x82\xAC") << 0 << 0
                                     << QStringLiteral("n=\u00E5\u20AC");
    QTest::newRow("platform: BOM dropped") << true << QByteArray("\xEF\xBB\xBFn=v") << 0 << 0 << "n=v";
    // The three mark bytes become part of the first name, so a look-up of n would fail here.
    QTest::newRow("exact: BOM kept") << false << QByteArray("\xEF\xBB\xBFn=v") << 0 << 0
                                     << QStringLiteral("\u00EF\u00BB\u00BFn=v");
    // The lone 0xE5 in the second line makes the file invalid as UTF-8. The first line then falls
    // back as well, its C3 A5 giving two characters, so the choice holds for the whole file. The
    // mark at the start is dropped even so.
    QTest::newRow("platform: invalid UTF-8 read as Windows-1252")
        << true << QByteArray("\xEF\xBB\xBFn=\xC3\xA5\r\nm=\xE5") << 0 << 1
        << QStringLiteral("n=\u00C3\u00A5\r\nm=\u00E5");
    // E2 82 would begin a three-byte sequence. Without the third byte the file is not UTF-8, and
    // the two bytes are read as Windows-1252.
    QTest::newRow("platform: sequence cut by the end") << true << QByteArray("n=\xE2\x82") << 0 << 0
                                                       << QStringLiteral("n=\u00E2\u201A");
    QTest::newRow("platform: overlong form is not UTF-8") << true << QByteArray("n=\xC0\xAF") << 0 << 0
                                                          << QStringLiteral("n=\u00C0\u00AF");
}

void TestConfigFileStorage::load()
{
    QFETCH(bool, platform);
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(int, lastIndex);
    QFETCH(QString, all);
    writeFile(path("in.kv"), bytes);
    ConfigFile table;
    // The text form is set before loading, since it decides how the bytes are decoded and where
    // lines end.
    table.setPlatformText(platform);
    // An entry from before, to show that loading replaces the table even when it fails.
    table.WriteValue(QStringLiteral("old"), QStringLiteral("1"));
    QCOMPARE(errorOf([&] { table.ConfigLoad(path("in.kv")); }), error);
    QCOMPARE(table.LastIndex(), lastIndex);
    // The rows that fill the table give no expected text, so LastIndex alone is checked for them.
    if (lastIndex < 65535)
        QCOMPARE(table.GetAll(), all);
    QCOMPARE(table.GetValue(QStringLiteral("old")), kNotFound);
    if (error)
        QCOMPARE(table.GetValue(QStringLiteral("SearchFile")), kNotFound);
}

void TestConfigFileStorage::saveWritesEntriesWithCrLf_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("two entries") << "a=1\r\nb=2" << QByteArray("a=1\r\nb=2\r\n");
    QTest::newRow("empty table") << "" << QByteArray();
    // Slots 0 and 2 are holes; the file gets the one named entry.
    QTest::newRow("holes left out") << "=x\r\na=1\r\n=y" << QByteArray("a=1\r\n");
    // WriteAll splits at the first = and so cannot make such a name. Empty content with a
    // non-empty file tells the test to add the entry itself.
    QTest::newRow("name holding =") << "" << QByteArray("a=b=c\r\n");
}

void TestConfigFileStorage::saveWritesEntriesWithCrLf()
{
    QFETCH(QString, content);
    QFETCH(QByteArray, file);
    ConfigFile table;
    table.WriteAll(content);
    // The name a=b with the value c is written as a=b=c; loading that line would give the name a
    // and the value b=c.
    if (content.isEmpty() && !file.isEmpty())
        table.WriteValueNoCheck(QStringLiteral("a=b"), QStringLiteral("c"));
    table.ConfigSave(path("out.kv"));
    QCOMPARE(readFile(path("out.kv")), file);
    // Nothing but the target may remain, so a temporary file used by the save must be gone.
    QCOMPARE(leftovers(), QStringList{"out.kv"});
}

void TestConfigFileStorage::exactTextRoundTripsEveryByte()
{
    // The bytes serve once as a value and once as a name, which makes two lines and so LastIndex
    // 1.
    const QByteArray bytes = "n=" + allBytes() + "\r\n" + allBytes() + "=v\r\n";
    writeFile(path("in.kv"), bytes);
    ConfigFile table;
    table.ConfigLoad(path("in.kv"));
    QCOMPARE(table.LastIndex(), 1);
    table.ConfigSave(path("out.kv"));
    QCOMPARE(readFile(path("out.kv")), bytes);
    // Undefined bytes keep their own code points.
    QCOMPARE(table.GetValue(QStringLiteral("n")).at(0x81 - 2), QChar(0x81));
}

void TestConfigFileStorage::exactTextEncoding()
{
    ConfigFile table;
    // The ampersands and semicolons are ordinary characters: each letter is written as its single
    // byte, with nothing escaped.
    table.WriteValue(QStringLiteral("escapes"), QStringLiteral("&\u00E5;&\u00E7;"));
    table.WriteValue(QStringLiteral("euro"), QStringLiteral("\u20AC\u0081"));
    // A character Windows-1252 lacks is written as one question mark. The last of the three takes
    // two QChars, yet it too gives a single mark, so three come out before the dot.
    table.WriteValue(QStringLiteral("lacking"), QStringLiteral("\u0100\u4E2D\U0001F600."));
    table.ConfigSave(path("out.kv"));
    QCOMPARE(readFile(path("out.kv")),
             QByteArray("escapes=\x26\xE5\x3B\x26\xE7\x3B\r\neuro=\x80\x81\r\nlacking=???.\r\n"));
}

void TestConfigFileStorage::platformTextWritesUtf8()
{
    ConfigFile table;
    table.setPlatformText(true);
    table.WriteValue(QStringLiteral("n\u00E5"), QStringLiteral("\u20AC\U0001F600"));
    table.ConfigSave(path("out.kv"));
    // The expected bytes begin with the name: no byte order mark is written.
    const QByteArray expected = QStringLiteral("n\u00E5=\u20AC\U0001F600\r\n").toUtf8();
    QCOMPARE(readFile(path("out.kv")), expected);
    ConfigFile reread;
    // Without this the file would be read as Windows-1252, and neither name nor value would match.
    reread.setPlatformText(true);
    reread.ConfigLoad(path("out.kv"));
    QCOMPARE(reread.GetValue(QStringLiteral("n\u00E5")), QStringLiteral("\u20AC\U0001F600"));
}

void TestConfigFileStorage::crInsideValueSplitsOnReload()
{
    ConfigFile table;
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1\r"));
    table.WriteValue(QStringLiteral("b"), QStringLiteral("2\rc=3"));
    table.ConfigSave(path("out.kv"));
    // The CRs inside the values go out as they are; the save does not reject or escape them.
    QCOMPARE(readFile(path("out.kv")), QByteArray("a=1\r\r\nb=2\rc=3\r\n"));
    table.ConfigLoad(path("out.kv"));
    // Reading back gives a=1, an empty line, b=2 and c=3: a has lost its CR, and the rest of b's
    // value has become an entry of its own.
    QCOMPARE(table.GetAll(), QStringLiteral("a=1\r\nb=2\r\nc=3"));

    table.DelAll();
    // Here the part after the CR has no =, so the table can save a file that it cannot load again.
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1\rno equals sign"));
    table.ConfigSave(path("out.kv"));
    QCOMPARE(errorOf([&] { table.ConfigLoad(path("out.kv")); }), 5);
}

void TestConfigFileStorage::loadErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");

    // A file not there gives 53 if its folder exists; 76 stands for a path whose folder part
    // cannot be followed, as in the next two rows.
    QTest::newRow("missing file") << "missing.kv" << 53 << "File not found";
    QTest::newRow("missing folder") << "nowhere/file.kv" << 76 << "Path not found";
    QTest::newRow("file used as a folder") << "plain.kv/file.kv" << 76 << "Path not found";
    QTest::newRow("folder") << "folder" << 75 << "Path/File access error";
    QTest::newRow("empty name") << "" << 52 << "Bad file name or number";
}

void TestConfigFileStorage::loadErrors()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, description);
    // Stands in the way for the row that uses a file as a folder; the folder made next is for the
    // row that loads one.
    writeFile(path("plain.kv"), "a=1\r\n");
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
    ConfigFile table;
    table.WriteValue(QStringLiteral("old"), QStringLiteral("1"));
    try {
        // The empty name is passed on as it is, since joining it to the folder would give a path
        // that is not empty.
        table.ConfigLoad(name.isEmpty() ? QString() : path(name));
        QFAIL("no error");
    } catch (const kv::Error &e) {
        QCOMPARE(e.number(), error);
        QCOMPARE(e.description(), description);
    }
    // The old entry is gone although no file could be read, so the table is cleared on these
    // failures too.
    QCOMPARE(table.LastIndex(), -1);
    QCOMPARE(table.GetValue(QStringLiteral("old")), kNotFound);
}

void TestConfigFileStorage::saveFailureKeepsFileAndTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    // These fail for root as well, unlike permissions.
    QTest::newRow("missing folder") << "nowhere/out.kv" << 76;
    QTest::newRow("file used as a folder") << "plain.kv/out.kv" << 76;
    QTest::newRow("folder at the target") << "folder" << 75;
    // 300 characters go beyond the 255 that common file systems allow for one name.
    QTest::newRow("name too long") << QString(300, u'n') << 52;
    QTest::newRow("empty name") << "" << 52;
}

void TestConfigFileStorage::saveFailureKeepsFileAndTable()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    writeFile(path("plain.kv"), "old=1\r\n");
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
    // Puts something in the folder, to show below that a save aimed at it leaves its content
    // alone.
    writeFile(path("folder/inside.kv"), "x=1\r\n");
    ConfigFile table;
    table.WriteAll(QStringLiteral("a=1\r\nb=2"));
    // Leaves a hole in slot 0, so that LastIndex 1 with the single entry b shows the slots were
    // left as they were.
    table.DelKey(QStringLiteral("a"));

    QCOMPARE(errorOf([&] { table.ConfigSave(name.isEmpty() ? QString() : path(name)); }), error);

    QCOMPARE(table.LastIndex(), 1);
    QCOMPARE(table.GetAll(), QStringLiteral("b=2"));
    QCOMPARE(readFile(path("plain.kv")), QByteArray("old=1\r\n"));
    QCOMPARE(readFile(path("folder/inside.kv")), QByteArray("x=1\r\n"));
    // Neither a partly written target nor a temporary file may be left behind.
    QCOMPARE(leftovers(), (QStringList{"folder", "plain.kv"}));
}

void TestConfigFileStorage::saveReplacesKeepingModeAndLink()
{
    writeFile(path("target.kv"), "old=1\r\n");
    // Narrower than the usual mode of a new file, so a save that puts a new file in place must
    // carry the mode over.
    QVERIFY(QFile::setPermissions(path("target.kv"), QFile::ReadOwner | QFile::WriteOwner));
    // The link holds a bare name, which is resolved from the link's own folder, not from the
    // working directory of the test.
    QVERIFY(QFile::link("target.kv", path("link.kv")));
    ConfigFile table;
    table.WriteValue(QStringLiteral("new"), QStringLiteral("2"));

    table.ConfigSave(path("link.kv"));

    // Replacing the link itself would turn it into a plain file and leave the old text in
    // target.kv.
    QVERIFY(QFileInfo(path("link.kv")).isSymLink());
    QCOMPARE(readFile(path("target.kv")), QByteArray("new=2\r\n"));
    // The mask covers the owner, group and other digits. It leaves out 0x0700, the rights of the
    // current user, which Qt reports separately from the owner's.
    QCOMPARE(QFile::permissions(path("target.kv")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(leftovers(), (QStringList{"link.kv", "target.kv"}));
}

void TestConfigFileStorage::saveToDeviceWritesInPlace()
{
    // On Linux this device answers each write with a disk-full error, which is how error 61 can be
    // brought about without filling a disk.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    ConfigFile table;
    table.WriteValue(QStringLiteral("a"), QStringLiteral("1"));
    QCOMPARE(errorOf([&] { table.ConfigSave(QStringLiteral("/dev/full")); }), 61);
    struct stat st {};
    QCOMPARE(::stat("/dev/full", &st), 0);
    // Still a character device after the failed save: replacing the name with a new file, as is
    // done for ordinary files, would have destroyed it.
    QVERIFY(S_ISCHR(st.st_mode));
    // Writes to this one succeed and vanish. A size of 0 afterwards shows that no regular file
    // with the entry took its place.
    table.ConfigSave(QStringLiteral("/dev/null"));
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).size() == 0);
}

QTEST_MAIN(TestConfigFileStorage)
#include "tst_configfilestorage.moc"
