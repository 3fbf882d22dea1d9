#include "fakes/privatebus.h"
#include "fakes/xauthcookie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using kiro::test::writeCookie;

namespace {
// The private X server's screen; every window the program shows must lie on it.
const QRect kScreen(0, 0, 1024, 768);

// Set by main(): true on a session bus of the test's own, for the desktop's controls.
bool g_privateBus = false;
const char *const kBusMarker = "TONVELLA_TST_SMOKE_PRIVATE_BUS";

} // namespace

// Starts the real program on a private X server and looks at it from outside, as a
// window manager would: by its window title, and by what it leaves in its settings.
class TestSmoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startsAndExits_data();
    void startsAndExits();
    void quitDuringTheStartupBoxEnds();

private:
    QProcessEnvironment programEnvironment(const QTemporaryDir &scratch) const;
    QString waitForVisible(QProcess &program, const QString &name);
    bool startServer(const QString &xvfb);
    bool serverAnswers();
    QProcessEnvironment displayEnvironment() const;
    QString xdotool(const QStringList &arguments, bool *ok = nullptr);
    QString waitForWindow(QProcess &program);
    QString waitForTitle(const QString &window, const QString &title);
    QRect windowGeometry(const QString &window);

    QProcess m_xvfb;
    QTemporaryDir m_authFolder;
    QString m_authFile;
    QString m_display;
    QString m_xdotool;
};

void TestSmoke::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed; the program cannot be started on a private display");
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_xdotool.isEmpty(), "xdotool is missing (scripts/install-deps installs it)");
    QVERIFY2(QFile::exists(QStringLiteral(KIRO_BINARY)), KIRO_BINARY);

    QVERIFY(m_authFolder.isValid());
    m_authFile = m_authFolder.filePath(QStringLiteral("Xauthority"));
    QVERIFY2(writeCookie(m_authFile), "no private authority file");
    // Other programs may start X servers at the same time: a server that took a display
    // number first simply makes ours try the next one.
    for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt) {
        if (!startServer(xvfb))
            cleanupTestCase();
    }
    QVERIFY2(!m_display.isEmpty(), "no private X server answered");
}

bool TestSmoke::startServer(const QString &xvfb)
{
    // The server picks a free display and writes its number on the given descriptor once
    // it accepts connections; only clients with the private cookie are let in. Without
    // -noreset the server resets when one case's program exits, and the next case's
    // program, started in that moment, finds no display.
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-auth"), m_authFile,
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_xvfb.waitForStarted(10000))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!m_xvfb.canReadLine() && m_xvfb.state() == QProcess::Running && timer.elapsed() < 15000)
        m_xvfb.waitForReadyRead(500);
    const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    if (number.isEmpty())
        return false;
    m_display = QLatin1Char(':') + number;
    // The number proves the server was ready; a client let in with our cookie proves
    // that the display's socket leads to our server and not to one started beside it.
    while (timer.elapsed() < 15000 && m_xvfb.state() == QProcess::Running) {
        if (serverAnswers())
            return true;
        QTest::qWait(50);
    }
    m_display.clear();
    return false;
}

bool TestSmoke::serverAnswers()
{
    bool ok = false;
    xdotool({QStringLiteral("getdisplaygeometry")}, &ok);
    return ok;
}

QProcessEnvironment TestSmoke::displayEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("XAUTHORITY"), m_authFile);
    return env;
}

void TestSmoke::cleanupTestCase()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
    }
}

QString TestSmoke::xdotool(const QStringList &arguments, bool *ok)
{
    QProcess tool;
    tool.setProcessEnvironment(displayEnvironment());
    tool.start(m_xdotool, arguments);
    const bool finished = tool.waitForFinished(10000);
    if (ok)
        *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString TestSmoke::waitForWindow(QProcess &program)
{
    return waitForVisible(program, QStringLiteral("^Tonvella"));
}

// The first shown window whose title matches the regular expression `name`.
QString TestSmoke::waitForVisible(QProcess &program, const QString &name)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && program.state() == QProcess::Running) {
        bool ok = false;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), name},
                                    &ok);
        if (ok && !ids.isEmpty())
            return ids.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(100);
    }
    return QString();
}

QProcessEnvironment TestSmoke::programEnvironment(const QTemporaryDir &scratch) const
{
    QProcessEnvironment env = displayEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    // The tags read from the list's files are cached there: never in the user's own cache.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    // Under the leak checker the exit code counts: leave out what the system's D-Bus
    // library keeps for the life of the process.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LSAN_SUPPRESSIONS));
    return env;
}

QString TestSmoke::waitForTitle(const QString &window, const QString &title)
{
    // The window shows before the start-up file is processed, and a search shows its
    // progress in the title: wait for the title that start-up ends with.
    QString current;
    QElapsedTimer timer;
    timer.start();
    do {
        current = xdotool({QStringLiteral("getwindowname"), window});
        if (current == title)
            break;
        QTest::qWait(100);
    } while (timer.elapsed() < 20000);
    return current;
}

QRect TestSmoke::windowGeometry(const QString &window)
{
    // Lines such as "X=202" and "WIDTH=620".
    QMap<QString, int> values;
    const QStringList lines = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines)
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

void TestSmoke::startsAndExits_data()
{
    // In the file's content, the media's names and the title, %1 stands for the scratch
    // folder. A null content creates no file. Settings, unless null, are the program's
    // Pellworth.ini at start.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("media");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("savedShow");
    QTest::newRow("no file") << QString() << QByteArray() << QStringList() << QByteArray() << "Tonvella - 0 files"
                             << "2";
    QTest::newRow("missing file") << "nothing here.m3u" << QByteArray() << QStringList() << QByteArray()
                                  << "Tonvella - 0 files" << "2";
    QTest::newRow("empty list file with spaces in its name")
        << "my empty list.m3u" << QByteArray("") << QStringList() << QByteArray() << "Tonvella - 0 files" << "2";
    QTest::newRow("list file with entries")
        << "my list.m3u" << QByteArray("%1/music/one.mp3\r\n%1/music/two.mp3\r\n") << QStringList() << QByteArray()
        << "Tonvella - 1 of 2 (%1/music/one.mp3)" << "2";
    QTest::newRow("search file")
        << "songs.kiro"
        << QByteArray("SearchFile=Yes\r\nSearches=1\r\nSearch1=%1/music\r\nFilter1=*.mp3\r\nShow=1\r\n")
        << QStringList{"%1/music/b.mp3", "%1/music/a.mp3", "%1/music/c.wav"} << QByteArray()
        << "Tonvella - 1 of 2 (%1/music/a.mp3)" << "1";
    // Every key damaged, around lines that are no INI, and a section the program must
    // leave as it is (tests/hardening/tst_damagedsettings.cpp goes through each key).
    QTest::newRow("damaged settings")
        << QString() << QByteArray() << QStringList()
        << QByteArray("\x89PNG\xff\xfe junk\n[Kiro\nFontName=" + QByteArray(100 * 1024, 'x')
                      + "\nFontSize=1e308\nFontBold=maybe\nFontItalic=nan\nFontStrikethru=\nFontUnderline=-"
                        "\nColour=-2147483649\nOtherColour=NaN\nBackColour=2000000000\nBackgroundPicture=/dev/zero"
                        "\nTilePicture=inf\nShow=-1\nSearchPath=\x01\x02\nLeft=-2147483649\nTop=99999999"
                        "\n[Kiro/RecentSearchLoc]\nRecent%20amount=2000000000\nRecent1=\xff\xfe"
                        "\n[Elsewhere]\nKept=yes\n")
        << "Tonvella - 0 files" << "2";
}

void TestSmoke::startsAndExits()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, media);
    QFETCH(QByteArray, settings);
    QFETCH(QString, title);
    QFETCH(QString, savedShow);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("config")));
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("music")));
    const auto inScratch = [&scratch](QString text) {
        return text.replace(QStringLiteral("%1"), scratch.path());
    };
    for (const QString &name : media) {
        QFile file(inScratch(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!settings.isNull()) {
        QFile ini(scratch.filePath(QStringLiteral("config/Pellworth.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QCOMPARE(ini.write(settings), settings.size());
    }
    QStringList arguments;
    if (!argument.isEmpty()) {
        const QString file = scratch.filePath(argument);
        if (!content.isNull()) {
            QFile list(file);
            QVERIFY(list.open(QIODevice::WriteOnly));
            QVERIFY(list.write(inScratch(QString::fromUtf8(content)).toUtf8()) >= 0);
        }
        arguments.append(QLatin1Char('"') + file + QLatin1Char('"'));
    }

    QProcess program;
    program.setProcessEnvironment(programEnvironment(scratch));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KIRO_BINARY), arguments);
    QVERIFY(program.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    const QString window = waitForWindow(program);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QCOMPARE(waitForTitle(window, inScratch(title)), inScratch(title));
    const QRect placed = windowGeometry(window);
    QVERIFY2(!placed.isEmpty() && kScreen.contains(placed),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    // Task bars tie the window to its desktop entry by the entry's StartupWMClass.
    const QString classed = xdotool({QStringLiteral("search"), QStringLiteral("--class"),
                                     QStringLiteral("^" STARTUP_WM_CLASS "$")});
    QVERIFY2(classed.split(QLatin1Char('\n')).contains(window),
             "the window's class is not the desktop entry's StartupWMClass " STARTUP_WM_CLASS);

    // Exit through the File menu; keys reach a window under a bare X server only once
    // it has the focus.
    bool ok = false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &ok);
    QVERIFY(ok);
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")}, &ok);
    QVERIFY(ok);
    QTest::qWait(300);
    // "S&earch" and "&Exit" share their access key; Exit is one step up from the top.
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}, &ok);
    QVERIFY(ok);
    QVERIFY2(program.waitForFinished(10000), "the program did not end after File > Exit");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QFile ini(scratch.filePath(QStringLiteral("config/Pellworth.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(ini.readAll());
    QVERIFY2(stored.contains(QStringLiteral("[Kiro]")) && stored.contains(QStringLiteral("Show=") + savedShow),
             qPrintable(stored.left(2000)));
    if (!settings.isNull())
        QVERIFY(stored.contains(QStringLiteral("[Elsewhere]\nKept=yes\n")));
}

// The desktop's Quit while the start-up file's message box holds the program, before its
// event loop ever ran: the window closes, and once the box is answered the program ends.
void TestSmoke::quitDuringTheStartupBoxEnds()
{
    if (!g_privateBus)
        QSKIP("dbus-daemon is not installed: no private session bus for the test");
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty())
        QSKIP("dbus-send is not installed");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("config")));
    // Neither media nor text: refused with the "Open File" box.
    const QString file = scratch.filePath(QStringLiteral("data.bin"));
    QFile binary(file);
    QVERIFY(binary.open(QIODevice::WriteOnly));
    QVERIFY(binary.write(QByteArray(4096, '\0')) == 4096);
    binary.close();

    QProcess program;
    program.setProcessEnvironment(programEnvironment(scratch));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KIRO_BINARY), {file});
    QVERIFY(program.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    QVERIFY2(!waitForVisible(program, QStringLiteral("^Open File$")).isEmpty(), "the box did not appear");

    // The player joins the bus from inside the box's loop; ask until it answers.
    const QStringList quit{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                           QStringLiteral("--dest=org.mpris.MediaPlayer2.tonvella"),
                           QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Quit")};
    QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(dbusSend, quit) == 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^Tonvella")})
                                 .isEmpty(),
                             10000);

    const QString box = waitForVisible(program, QStringLiteral("^Open File$"));
    if (!box.isEmpty()) {
        bool ok = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}, &ok);
        QVERIFY(ok);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")}, &ok);
        QVERIFY(ok);
    }
    QVERIFY2(program.waitForFinished(10000), "the program stayed without a window");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int main(int argc, char **argv)
{
    g_privateBus = kiro::test::runOnPrivateBus(argc, argv, kBusMarker);
    QCoreApplication app(argc, argv);
    TestSmoke test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smoke.moc"
