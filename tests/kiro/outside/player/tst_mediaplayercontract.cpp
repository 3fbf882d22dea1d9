// What the play list may rely on from the media player control, as one table run against
// both the scripted fake the logic tests use and the real player over GStreamer. Where
// they may differ the table says so (a report marked optional); anywhere else a fake that
// drifts from the real player fails here.

#include "fakes/fakemediaplayer.h"
#include "fakes/silentwav.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using kiro::MediaPlayer;
using kiro::PlayState;

namespace {

constexpr int kWaitMs = 10000;
// How long a report that must not come is waited for: longer than the long file.
constexpr int kQuietMs = 1300;

QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("TONVELLA_FIXTURES")).filePath(name);
}

const char *stateName(int state)
{
    switch (PlayState(state)) {
    case PlayState::Stopped:
        return "Stopped";
    case PlayState::Paused:
        return "Paused";
    case PlayState::Playing:
        return "Playing";
    case PlayState::Loading:
        return "Loading";
    }
    return "?";
}

// A player under test, and how to wait for what it does by itself.
class Subject {
public:
    virtual ~Subject() = default;
    virtual MediaPlayer &player() = 0;
    // The state the player last reported or holds silently.
    virtual PlayState state() const = 0;
    // Lets the loaded file come to its end or failure, as it would on its own.
    virtual void runOut() = 0;
};

class FakeSubject final : public Subject {
public:
    explicit FakeSubject(const QString &unplayable) { m_fake.setUnplayable({unplayable}); }
    MediaPlayer &player() override { return m_fake; }
    PlayState state() const override { return m_fake.state(); }
    // From the event loop, as the real player's ends come.
    void runOut() override { QTimer::singleShot(0, &m_fake, [this] { m_fake.end(); }); }

private:
    kiro::test::FakeMediaPlayer m_fake;
};

class RealSubject final : public Subject {
public:
    MediaPlayer &player() override { return m_wmp; }
    PlayState state() const override { return PlayState(m_wmp.playState()); }
    void runOut() override {}

private:
    static std::unique_ptr<kiro::PlaybackEngine> engine()
    {
        kiro::PlaybinOptions options;
        options.fakeAudioSink = true;
        return std::make_unique<kiro::GstPlaybinEngine>(options);
    }
    kiro::WMP m_wmp{engine()};
};

// True when `reports` (current states, in order) fit `pattern`: state names separated by
// spaces, a trailing "?" marking one that may be missing.
bool fits(const QList<int> &reports, const QStringList &pattern, int r = 0, int p = 0)
{
    if (p == pattern.size())
        return r == reports.size();
    QString token = pattern.at(p);
    const bool optional = token.endsWith(QLatin1Char('?'));
    if (optional)
        token.chop(1);
    if (optional && fits(reports, pattern, r, p + 1))
        return true;
    return r < reports.size() && token == QLatin1String(stateName(reports.at(r))) && fits(reports, pattern, r + 1, p + 1);
}

} // namespace

class TestMediaPlayerContract : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void contract_data();
    void contract();

private:
    void step(Subject &subject, const QString &step, QSignalSpy &spy);
    QString path(const QString &key) const;

    QTemporaryDir m_dir;
};

void TestMediaPlayerContract::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(fixture("short.wav")), "TONVELLA_FIXTURES must point at tests/fixtures");
    QVERIFY(kiro::test::writeSilentWav(path("long"), kiro::test::silentWavSamples(1.0)));
}

QString TestMediaPlayerContract::path(const QString &key) const
{
    if (key == QLatin1String("short"))
        return fixture("short.wav");
    if (key == QLatin1String("long"))
        return m_dir.filePath("long.wav");
    if (key == QLatin1String("bad"))
        return fixture("text-not-audio.mp3");
    return QString();
}

void TestMediaPlayerContract::contract_data()
{
    QTest::addColumn<bool>("real");
    // Steps, in order: "load:KEY" sets a name (short, long, bad, none), "settle" waits
    // until the file plays, "pause", "play" and "stop" call the player and wait until it
    // shows the state, "runout" lets the file end or fail, "quiet" waits for nothing.
    QTest::addColumn<QString>("steps");
    // What the logic sees: the current state of every report, in order.
    QTest::addColumn<QString>("reports");
    // After the last step: the name read back and whether the last stop was a failure.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("failure");

    struct Row {
        const char *tag;
        const char *steps;
        const char *reports;
        const char *name;
        bool failure;
    };
    // A new file may report Playing as it starts (the real player goes through Loading
    // first, the fake plays at once and says nothing); stop() may report Paused. Stopped
    // comes once for each end or failure and for nothing else.
    const Row rows[] = {
        {"plays to its end", "load:short runout", "Playing? Stopped", "short", false},
        {"cannot play", "load:bad runout", "Stopped", "bad", true},
        {"next after a failure", "load:bad runout load:short runout", "Stopped Playing? Stopped", "short", false},
        {"unloaded while playing", "load:long settle load:none quiet", "Playing?", "none", false},
        {"replaced while playing", "load:long settle load:short runout", "Playing? Playing? Stopped", "short", false},
        {"pause and resume", "load:long settle pause play runout", "Playing? Paused Playing Stopped", "long", false},
        {"stop holds the file", "load:long settle stop quiet", "Playing? Paused?", "long", false},
        {"play after the end", "load:short runout play runout", "Playing? Stopped Playing Stopped", "short", false},
    };
    for (const bool real : {false, true}) {
        for (const Row &row : rows) {
            QTest::addRow("%s: %s", real ? "real" : "fake", row.tag)
                << real << QString::fromLatin1(row.steps) << QString::fromLatin1(row.reports)
                << QString::fromLatin1(row.name) << row.failure;
        }
    }
}

void TestMediaPlayerContract::step(Subject &subject, const QString &step, QSignalSpy &spy)
{
    MediaPlayer &player = subject.player();
    const qsizetype before = spy.count();
    const auto stoppedSince = [&spy, before] {
        for (qsizetype i = before; i < spy.count(); ++i) {
            if (spy.at(i).at(1).toInt() == int(PlayState::Stopped))
                return true;
        }
        return false;
    };
    if (step.startsWith(QLatin1String("load:"))) {
        player.setFileName(path(step.mid(5)));
        QVERIFY2(spy.count() == before, "setting a name reported from inside the call");
        QCOMPARE(player.fileName(), path(step.mid(5)));
    } else if (step == QLatin1String("settle")) {
        QTRY_COMPARE_WITH_TIMEOUT(subject.state(), PlayState::Playing, kWaitMs);
    } else if (step == QLatin1String("pause")) {
        player.pause();
        QTRY_COMPARE_WITH_TIMEOUT(subject.state(), PlayState::Paused, kWaitMs);
    } else if (step == QLatin1String("play")) {
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(subject.state(), PlayState::Playing, kWaitMs);
    } else if (step == QLatin1String("stop")) {
        player.stop();
        QVERIFY2(spy.count() == before, "stop() reported from inside the call");
    } else if (step == QLatin1String("runout")) {
        subject.runOut();
        QTRY_VERIFY_WITH_TIMEOUT(stoppedSince(), kWaitMs);
    } else if (step == QLatin1String("quiet")) {
        QVERIFY2(!QTest::qWaitFor(stoppedSince, kQuietMs), "Stopped reported with nothing ended");
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestMediaPlayerContract::contract()
{
    QFETCH(bool, real);
    QFETCH(QString, steps);
    QFETCH(QString, reports);
    QFETCH(QString, name);
    QFETCH(bool, failure);

    std::unique_ptr<Subject> subject;
    if (real)
        subject = std::make_unique<RealSubject>();
    else
        subject = std::make_unique<FakeSubject>(path("bad"));
    QSignalSpy spy(&subject->player(), &MediaPlayer::playStateChanged);
    for (const QString &each : steps.split(QLatin1Char(' '))) {
        step(*subject, each, spy);
        if (QTest::currentTestFailed())
            return;
    }

    QList<int> seen;
    QStringList shown;
    for (const QList<QVariant> &args : spy) {
        seen << args.at(1).toInt();
        shown << QStringLiteral("%1>%2").arg(stateName(args.at(0).toInt()), stateName(args.at(1).toInt()));
    }
    QVERIFY2(fits(seen, reports.split(QLatin1Char(' '))), qPrintable(shown.join(' ')));
    QCOMPARE(subject->player().fileName(), path(name));
    if (seen.contains(int(PlayState::Stopped)))
        QCOMPARE(subject->player().lastStopWasFailure(), failure);
    // The length is told only while a file is loaded.
    if (name == QLatin1String("none"))
        QCOMPARE(subject->player().duration(), 0.0);
}

QTEST_MAIN(TestMediaPlayerContract)
#include "tst_mediaplayercontract.moc"
