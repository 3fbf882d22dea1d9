// The toolkit's own options and the program's file arguments. The toolkit reads its
// options once, when the one application object of the process is built: main() below
// builds it from a command line with both kinds, the way the program's main() does, and
// the test functions look at what came of it.
#include "logic/mainwindow/commandline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

using namespace kiro;

namespace {

// What main() saw before the test functions run.
struct StartState {
    QString folder;
    QStringList programArguments;
    QStringList toolkitLeft;
};
StartState g_start;

std::vector<char *> argvOf(std::vector<QByteArray> &storage)
{
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filesNamedLikeOptionsStayFiles();
    void split_data();
    void split();
};

void TestCommandLine::filesNamedLikeOptionsStayFiles()
{
    // "-reverse" and "-style" name files here, so the toolkit never saw them: the window
    // is not mirrored and no style was asked for. "-widgetcount" names none and went to
    // the toolkit, which took it.
    QVERIFY(!QGuiApplication::isRightToLeft());
    QCOMPARE(g_start.programArguments,
             QStringList({QStringLiteral("-reverse"), QStringLiteral("My"), QStringLiteral("Song.mp3"),
                          QStringLiteral("-style")}));
    QVERIFY(!g_start.toolkitLeft.contains(QStringLiteral("-widgetcount")));
    QVERIFY(QFile::exists(QDir(g_start.folder).filePath(g_start.programArguments.first())));
}

void TestCommandLine::split_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("toolkitTakes");
    QTest::addColumn<QStringList>("toolkitGets");
    QTest::addColumn<QStringList>("program");
    QTest::newRow("no arguments") << QStringList{} << QStringList{} << QStringList{} << QStringList{}
                                  << QStringList{};
    QTest::newRow("one file") << QStringList{"a.mp3"} << QStringList{"a.mp3"} << QStringList{} << QStringList{}
                              << QStringList{"a.mp3"};
    QTest::newRow("an option that is a file")
        << QStringList{"-reverse"} << QStringList{"-reverse"} << QStringList{} << QStringList{}
        << QStringList{"-reverse"};
    QTest::newRow("an option that is no file")
        << QStringList{"-reverse"} << QStringList{} << QStringList{"-reverse"} << QStringList{"-reverse"}
        << QStringList{};
    QTest::newRow("option with a value, then a file")
        << QStringList{"-style", "fusion", "-reverse"} << QStringList{"-reverse"} << QStringList{"-style", "fusion"}
        << QStringList{"-style", "fusion"} << QStringList{"-reverse"};
    QTest::newRow("a name in pieces keeps its order")
        << QStringList{"My", "-reverse", "Song.mp3"} << QStringList{"-reverse"} << QStringList{}
        << QStringList{"My", "Song.mp3"} << QStringList{"My", "-reverse", "Song.mp3"};
}

void TestCommandLine::split()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(QStringList, toolkitTakes);
    QFETCH(QStringList, toolkitGets);
    QFETCH(QStringList, program);

    std::vector<QByteArray> storage{QByteArray("kiro")};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv = argvOf(storage);
    CommandLine line(int(storage.size()), argv.data(),
                     [&](const QByteArray &argument) { return files.contains(QString::fromUtf8(argument)); });

    QCOMPARE(QByteArray(line.toolkitArgv()[0]), QByteArray("kiro"));
    QStringList given;
    for (int i = 1; i < line.toolkitArgc(); ++i)
        given.append(QString::fromUtf8(line.toolkitArgv()[i]));
    QCOMPARE(given, toolkitGets);
    QCOMPARE(line.toolkitArgv()[line.toolkitArgc()], nullptr);

    // The toolkit takes its options by moving the later pointers down, as QApplication does.
    int &argc = line.toolkitArgc();
    char **toolkitArgv = line.toolkitArgv();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (!toolkitTakes.contains(QString::fromUtf8(toolkitArgv[i])))
            toolkitArgv[kept++] = toolkitArgv[i];
    }
    toolkitArgv[kept] = nullptr;
    argc = kept;
    QCOMPARE(line.programArguments(), program);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return 1;
    for (const char *name : {"-reverse", "-style"}) {
        QFile file(folder->filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder->path());

    std::vector<QByteArray> storage{QByteArray(argc > 0 ? argv[0] : "tst_commandline"), "-reverse",
                                    "-widgetcount", "My", "Song.mp3", "-style"};
    std::vector<char *> startArgv = argvOf(storage);
    CommandLine line(int(storage.size()), startArgv.data());
    QApplication app(line.toolkitArgc(), line.toolkitArgv());
    g_start.folder = folder->path();
    g_start.programArguments = line.programArguments();
    g_start.toolkitLeft = QCoreApplication::arguments();
    QDir::setCurrent(previous);

    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
