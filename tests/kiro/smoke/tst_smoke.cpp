/*
 * Starts the built program in its own process, drives it with xdotool and checks its title, its
 * exit and its settings file. initTestCase must succeed first, since it fills m_display and
 * m_xdotool, which the helpers and the program's environment use. For each data row startsAndExits
 * makes a scratch folder, starts the program, finds its window, leaves through the menu and then
 * reads what was saved. The X server is shared by the rows and stopped in cleanupTestCase.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program on a private X server and looks at it from outside, as a
// window manager would: by its window title, and by what it leaves in its settings.
class TestSmoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startsAndExits_data();
    void startsAndExits();

private:
    QString xdotool(const QStringList &arguments, bool *ok = nullptr);
    QString waitForWindow(QProcess &program);

    QProcess m_xvfb;
    QString m_display;
    QString m_xdotool;
};

void TestSmoke::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // A skip here also skips the rows, while a missing xdotool or program below counts as a
    // failure.
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed; the program cannot be started on a private display");
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_xdotool.isEmpty(), "xdotool is missing (scripts/install-deps installs it)");
    QVERIFY2(QFile::exists(QStringLiteral(KIRO_BINARY)), KIRO_BINARY);

    // The server picks a free display and writes its number on the given descriptor.
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_xvfb.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole line, so that a number is not read half-written; descriptor 1 is the
    // server's standard output, which QProcess captures.
    while (!m_xvfb.canReadLine() && timer.elapsed() < 15000)
        m_xvfb.waitForReadyRead(500);
    const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not report its display");
    m_display = QLatin1Char(':') + number;
}

void TestSmoke::cleanupTestCase()
{
    // Also runs after a skipped or failed initTestCase, when the server may not have been started.
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
    }
}

// Runs one xdotool command on the private display and returns its trimmed output. `ok` becomes
// true only if the tool ended normally within 10 s with code 0; a caller that passes no `ok` has
// to judge by the text.
QString TestSmoke::xdotool(const QStringList &arguments, bool *ok)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(m_xdotool, arguments);
    const bool finished = tool.waitForFinished(10000);
    if (ok)
        *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString TestSmoke::waitForWindow(QProcess &program)
{
    QElapsedTimer timer;
    timer.start();
    // Gives up early once the program has ended; the caller then gets an empty string, as it does
    // after 20 s.
    while (timer.elapsed() < 20000 && program.state() == QProcess::Running) {
        bool ok = false;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Tonvella")},
                                    &ok);
        // Several matches come one id to a line, and the first is taken.
        if (ok && !ids.isEmpty())
            return ids.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(100);
    }
    return QString();
}

void TestSmoke::startsAndExits_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("no file") << QString() << false << "Tonvella - 0 files";
    QTest::newRow("missing file") << "nothing here.m3u" << false << "Tonvella - 0 files";
    QTest::newRow("empty list file with spaces in its name")
        << "my empty list.m3u" << true << "Tonvella - 0 files";
}

void TestSmoke::startsAndExits()
{
    QFETCH(QString, argument);
    QFETCH(bool, createFile);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("config")));
    QStringList arguments;
    if (!argument.isEmpty()) {
        const QString file = scratch.filePath(argument);
        if (createFile) {
            QFile list(file);
            QVERIFY(list.open(QIODevice::WriteOnly));
        }
        // QProcess uses no shell that would strip these quotes, so the program receives them as
        // part of the argument.
        arguments.append(QLatin1Char('"') + file + QLatin1Char('"'));
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Keeps the run away from the user's own settings and starts each row without stored ones.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KIRO_BINARY), arguments);
    QVERIFY(program.waitForStarted(10000));
    // A failed check returns from the function at once. The guard is destroyed before `program`
    // and `scratch`, so the process is stopped before its folder is removed.
    const auto stop = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    const QString window = waitForWindow(program);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTEST(xdotool({QStringLiteral("getwindowname"), window}), "title");

    // Exit through the File menu; keys reach a window under a bare X server only once
    // it has the focus.
    bool ok = false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, &ok);
    QVERIFY(ok);
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")}, &ok);
    QVERIFY(ok);
    // Leaves the menu time to open, as the next keys are meant for it.
    QTest::qWait(300);
    // "S&earch" and "&Exit" share their access key; Exit is one step up from the top.
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}, &ok);
    QVERIFY(ok);
    QVERIFY2(program.waitForFinished(10000), "the program did not end after File > Exit");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // Read only after the exit; the folder began empty, so the values come from this run.
    QFile ini(scratch.filePath(QStringLiteral("config/Pellworth.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(ini.readAll());
    QVERIFY2(stored.contains(QStringLiteral("[Kiro]")) && stored.contains(QStringLiteral("Show=2")),
             qPrintable(stored));
}

QTEST_GUILESS_MAIN(TestSmoke)
#include "tst_smoke.moc"
