// What the player says about where its sound goes, and what the media layer tells of the
// file it plays: through the real engine, on a machine made to have no sound device.
#include "fakes/silentwav.h"
#include "outside/player/gstplaybinengine.h"
#include "outside/player/wmp.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <memory>

using kiro::PlayState;
using kiro::TagInfo;
using kiro::WMP;

namespace {

constexpr int kWaitMs = 10000;
const QString kNoOutput = QStringLiteral("No sound output: ");

std::unique_ptr<WMP> makePlayer(bool fakeAudioSink)
{
    kiro::PlaybinOptions options;
    options.fakeAudioSink = fakeAudioSink;
    return std::make_unique<WMP>(std::make_unique<kiro::GstPlaybinEngine>(options));
}

// Takes every sound device's sink out of the automatic output's choice, in this process
// only: the output then opens no device at all (none is touched) and falls back to its
// silent stand-in, as on a machine without sound.
void hideEverySoundDevice()
{
    gst_init(nullptr, nullptr);
    GList *sinks = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_NONE);
    for (GList *item = sinks; item; item = item->next)
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    gst_plugin_feature_list_free(sinks);
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void noDeviceIsSaidInsteadOfPlaying();
    void aChosenSilentSinkIsNoMissingDevice();
    void tagsOfThePlayingFileAreTold();

private:
    QTemporaryDir m_dir;
    QString m_long;
    QString m_other;
};

void TestSoundOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    hideEverySoundDevice();
    m_long = m_dir.filePath(QStringLiteral("long.wav"));
    m_other = m_dir.filePath(QStringLiteral("other.wav"));
    // Long enough to be paused and resumed before it ends.
    QVERIFY(kiro::test::writeSilentWav(m_long, kiro::test::silentWavSamples(5.0)));
    QVERIFY(kiro::test::writeSilentWav(m_other, kiro::test::silentWavSamples(5.0)));
}

void TestSoundOutput::noDeviceIsSaidInsteadOfPlaying()
{
    const auto player = makePlayer(false);
    player->setFileName(m_long);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), int(PlayState::Playing), kWaitMs);
    // With no device to try, the reason says just that.
    QTRY_COMPARE_WITH_TIMEOUT(player->statusText(), kNoOutput + QStringLiteral("No sound device found"), kWaitMs);

    // Pausing says so as ever; playing on says again that nothing is heard.
    player->pause();
    QTRY_COMPARE_WITH_TIMEOUT(player->statusText(), QStringLiteral("Paused long.wav"), kWaitMs);
    player->play();
    QTRY_VERIFY2_WITH_TIMEOUT(player->statusText().startsWith(kNoOutput), qPrintable(player->statusText()), kWaitMs);

    // The next file finds no device either, and says so too.
    player->setFileName(m_other);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), int(PlayState::Playing), kWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(player->statusText().startsWith(kNoOutput), qPrintable(player->statusText()), kWaitMs);
    QVERIFY(!player->lastStopWasFailure());
}

void TestSoundOutput::aChosenSilentSinkIsNoMissingDevice()
{
    const auto player = makePlayer(true);
    player->setFileName(m_long);
    QTRY_COMPARE_WITH_TIMEOUT(player->statusText(), QStringLiteral("Playing long.wav"), kWaitMs);
    // Nothing later takes it back.
    QTest::qWait(300);
    QCOMPARE(player->statusText(), QStringLiteral("Playing long.wav"));
}

void TestSoundOutput::tagsOfThePlayingFileAreTold()
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        QSKIP("sox is not installed: no tagged file for the test");
    const QString tagged = m_dir.filePath(QStringLiteral("tagged.flac"));
    QCOMPARE(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                     QStringLiteral("-c"), QStringLiteral("1"),
                                     QStringLiteral("--comment"), QStringLiteral("TITLE=Blue Tune"),
                                     QStringLiteral("--add-comment"), QStringLiteral("ARTIST=The Band"),
                                     QStringLiteral("--add-comment"), QStringLiteral("ALBUM=First Record"),
                                     tagged, QStringLiteral("synth"), QStringLiteral("3"),
                                     QStringLiteral("sine"), QStringLiteral("440")}),
             0);

    const auto player = makePlayer(true);
    QSignalSpy told(player.get(), &kiro::MediaPlayer::tagsChanged);
    QCOMPARE(player->playedTags(), TagInfo());
    player->setFileName(tagged);
    QTRY_COMPARE_WITH_TIMEOUT(player->playedTags().title, QStringLiteral("Blue Tune"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(player->playedTags().artist, QStringLiteral("The Band"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(player->playedTags().album, QStringLiteral("First Record"), kWaitMs);
    QVERIFY(!told.isEmpty());

    // A file without tags forgets the last one's at once.
    told.clear();
    player->setFileName(m_long);
    QCOMPARE(player->playedTags(), TagInfo());
    QCOMPARE(told.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), int(PlayState::Playing), kWaitMs);
    QTest::qWait(200);
    QCOMPARE(player->playedTags(), TagInfo());
}

QTEST_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
