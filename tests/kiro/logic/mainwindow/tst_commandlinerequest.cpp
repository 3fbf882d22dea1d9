/*
 * Checks how a command line is sorted into help, version or an ordinary start, and what gets
 * printed for the first two. The table test passes commandLineRequest a made-up existence check.
 * The other two tests go through answerCommandLine, which takes no such check and depends on the
 * real working folder, so both first move the process into a fresh temporary folder. The helper
 * answer() turns its arguments into a C-style argv and reads the printed text back from a
 * temporary stream.
 */
#include "logic/mainwindow/commandlinerequest.h"

#include "tonvella/buildconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using kiro::CommandLineRequest;

Q_DECLARE_METATYPE(CommandLineRequest)

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached with null.
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// What answerCommandLine writes for `arguments` (program name excluded), and its result.
QByteArray answer(const QStringList &arguments, bool *answered)
{
    // Owns the text that argv points into, so it must stay alive and unchanged until the call
    // returns.
    QList<QByteArray> bytes{QByteArrayLiteral("kiro")};
    for (const QString &argument : arguments)
        bytes.append(argument.toLocal8Bit());
    // No closing null pointer is added, so the count passed along is the only bound. It includes
    // the program name: one argument gives 2.
    QList<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.append(b.constData());
    std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
    *answered = kiro::answerCommandLine(int(argv.size()), argv.data(), out.get());
    // A stream opened for both writing and reading has to be repositioned between the two, and the
    // text starts at the beginning.
    std::rewind(out.get());
    // Reads at most 4096 bytes, then cuts the buffer to the count fread returned. When nothing was
    // written the result is an empty array, not a run of zeros.
    QByteArray text(4096, '\0');
    text.truncate(qsizetype(std::fread(text.data(), 1, std::size_t(text.size()), out.get())));
    return text;
}

} // namespace

class TestCommandLineRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void request_data();
    void request();
    void answers();
    void fileOfTheSameNameIsTheStartupFile();
};

void TestCommandLineRequest::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<CommandLineRequest>("expected");
    const QString help = QStringLiteral("--help");
    const QString version = QStringLiteral("--version");
    QTest::newRow("none") << QStringList() << QStringList() << CommandLineRequest::Start;
    QTest::newRow("a file") << QStringList{QStringLiteral("/a/list.m3u")} << QStringList()
                            << CommandLineRequest::Start;
    QTest::newRow("help") << QStringList{help} << QStringList() << CommandLineRequest::Help;
    QTest::newRow("version") << QStringList{version} << QStringList() << CommandLineRequest::Version;
    // An existing file with the option's name wins over the option, so the player starts with it.
    QTest::newRow("help is a file") << QStringList{help} << QStringList{help} << CommandLineRequest::Start;
    QTest::newRow("version is a file") << QStringList{version} << QStringList{version}
                                       << CommandLineRequest::Start;
    // Only a file named like the given argument matters: "--help" exists here, but "--version" was
    // asked for.
    QTest::newRow("another file exists") << QStringList{version} << QStringList{help}
                                         << CommandLineRequest::Version;
    // The whole command line is one name, quotes removed, as for the start-up file.
    QTest::newRow("quoted") << QStringList{QStringLiteral("\"--version\"")} << QStringList()
                            << CommandLineRequest::Version;
    // Two arguments make one longer name that equals neither option, so even two valid options
    // lead to an ordinary start.
    QTest::newRow("with a file") << QStringList{help, QStringLiteral("list.m3u")} << QStringList()
                                 << CommandLineRequest::Start;
    QTest::newRow("both") << QStringList{help, version} << QStringList() << CommandLineRequest::Start;
    QTest::newRow("short form") << QStringList{QStringLiteral("-h")} << QStringList()
                                << CommandLineRequest::Start;
    QTest::newRow("letter case") << QStringList{QStringLiteral("--Version")} << QStringList()
                                 << CommandLineRequest::Start;
}

void TestCommandLineRequest::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, existing);
    // Records the names the existence check is asked about, for the loop at the end.
    QStringList asked;
    const auto fileExists = [&](const QString &name) {
        asked.append(name);
        return existing.contains(name);
    };
    QTEST(kiro::commandLineRequest(arguments, fileExists), "expected");
    // Only the two option names are looked up; an ordinary start-up file is left to start-up.
    for (const QString &name : asked)
        QVERIFY2(name == QLatin1String("--help") || name == QLatin1String("--version"), qPrintable(name));
}

void TestCommandLineRequest::answers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));

    // Begins with the opposite of the expected value, so the check fails if the call leaves it
    // untouched. The next test begins with true for the same reason.
    bool answered = false;
    const QByteArray version = answer({QStringLiteral("--version")}, &answered);
    QVERIFY(answered);
    QCOMPARE(version, QByteArray("kiro (Tonvella) ") + tonvella::build::Version + '\n');

    const QByteArray help = answer({QStringLiteral("--help")}, &answered);
    QVERIFY(answered);
    QVERIFY(help.startsWith("Usage: kiro [FILE]\n"));
    QVERIFY(help.contains("--version"));
    QVERIFY(help.endsWith('\n'));

    // An ordinary start must write nothing at all, because start-up continues after it.
    QCOMPARE(answer({}, &answered), QByteArray());
    QVERIFY(!answered);
    QVERIFY(kiro::commandLineAnswer(CommandLineRequest::Start).isEmpty());
}

void TestCommandLineRequest::fileOfTheSameNameIsTheStartupFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile file(dir.filePath(QStringLiteral("--version")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its existence counts.
    file.close();
    // A folder of that name is not a file: the option is answered.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("--help")));

    bool answered = true;
    QCOMPARE(answer({QStringLiteral("--version")}, &answered), QByteArray());
    QVERIFY(!answered);
    answer({QStringLiteral("--help")}, &answered);
    QVERIFY(answered);
}

QTEST_GUILESS_MAIN(TestCommandLineRequest)
#include "tst_commandlinerequest.moc"
