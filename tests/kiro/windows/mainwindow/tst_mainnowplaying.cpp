// The main window with the playing file's art and desktop notifications: the art beside
// the player area and in the remote control's status, and the "Notify on new track"
// option with the notifications it gives.
#include "windows/mainwindow/mainwindowrig.h"

#include "interfaces/artfinder.h"
#include "interfaces/desktopnotifier.h"
#include "logic/playback/playercommands.h"
#include "windows/mainwindow/artlabel.h"

#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMutex>
#include <QTemporaryDir>

using namespace kiro;
using namespace kiro::test;

namespace {

const QStringList kThree{QStringLiteral("/music/one.mp3"), QStringLiteral("/music/two.mp3"),
                         QStringLiteral("/music/three.mp3")};

class ScriptedArtFinder : public ArtFinder {
public:
    QString artFor(const QString &mediaPath) override
    {
        QMutexLocker lock(&m_mutex);
        return art.value(mediaPath);
    }
    QHash<QString, QString> art; // set before the window plays
private:
    QMutex m_mutex;
};

class RecordingNotifier : public DesktopNotifier {
public:
    struct Notice {
        QString summary;
        QString body;
        QString imagePath;
        bool operator==(const Notice &) const = default;
    };
    void notify(const QString &summary, const QString &body, const QString &imagePath) override
    {
        notices.append({summary, body, imagePath});
    }
    QList<Notice> notices;
};

} // namespace

class TestMainNowPlaying : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void artBesideThePlayerArea();
    void noArtFinderNoArtArea();
    void notifyOptionIsKept_data();
    void notifyOptionIsKept();
    void newFilesAreToldWhileTheOptionIsOn();

private:
    QTemporaryDir m_dir;
    QString m_picture;
};

void TestMainNowPlaying::init()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("one.png"));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(m_picture));
}

void TestMainNowPlaying::artBesideThePlayerArea()
{
    ScriptedArtFinder finder;
    finder.art.insert(kThree.at(0), m_picture);
    Rig rig;
    rig.artFinder = &finder;
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    auto *art = w.findChild<ArtLabel *>(QStringLiteral("art"));
    QVERIFY(art);
    QCOMPARE(art->size(), QSize(ArtLabel::kSide, ArtLabel::kSide));
    // Left of the player area, on its line, both under the list.
    QVERIFY(art->geometry().right() < rig.playerArea->geometry().left());
    QVERIFY(art->geometry().top() >= rig.list()->geometry().bottom());
    QVERIFY(art->pixmap().isNull());

    rig.addEntries(kThree);
    w.tbButtonClick(4);
    QTRY_COMPARE(art->artFile(), m_picture);
    const QPixmap shown = art->pixmap();
    QCOMPARE(shown.devicePixelRatio(), art->devicePixelRatioF());
    // Scaled to fit the square at the screen's ratio, in proportion.
    QCOMPARE(shown.size(), QSize(64, 32) * art->devicePixelRatioF());
    QCOMPARE(w.playerCommands().status().artFile, m_picture);

    // The next file has no art: nothing shows, and the remote control is told none.
    rig.player.finish();
    QTRY_VERIFY(art->pixmap().isNull());
    QCOMPARE(w.playerCommands().status().artFile, QString());
    w.tbButtonClick(5);
    QVERIFY(art->pixmap().isNull());
}

void TestMainNowPlaying::noArtFinderNoArtArea()
{
    Rig rig;
    frmMain &w = rig.open();
    QVERIFY(!w.findChild<ArtLabel *>());
}

void TestMainNowPlaying::notifyOptionIsKept_data()
{
    QTest::addColumn<QString>("stored"); // "-" for absent
    QTest::addColumn<bool>("checked");
    QTest::newRow("absent: off") << "-" << false;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("anything else: off") << "1" << false;
}

void TestMainNowPlaying::notifyOptionIsKept()
{
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    Rig rig;
    if (stored != QLatin1String("-"))
        rig.settings.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("NotifyOnNewTrack"), stored);
    rig.open();
    QAction *option = rig.action("mnuNotify");
    QVERIFY(option);
    QCOMPARE(option->text(), QStringLiteral("Notify on new track"));
    QVERIFY(option->isCheckable());
    QCOMPARE(option->isChecked(), checked);
    auto *options = rig.window->findChild<QMenu *>(QStringLiteral("mnuOptions"));
    QCOMPARE(options->actions().last(), option);

    option->trigger();
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("NotifyOnNewTrack"), QString()),
             checked ? QStringLiteral("False") : QStringLiteral("True"));
    option->trigger();
    QCOMPARE(rig.settings.GetSetting(QStringLiteral("Kiro"), QStringLiteral("NotifyOnNewTrack"), QString()),
             checked ? QStringLiteral("True") : QStringLiteral("False"));
}

void TestMainNowPlaying::newFilesAreToldWhileTheOptionIsOn()
{
    ScriptedArtFinder finder;
    finder.art.insert(kThree.at(0), m_picture);
    RecordingNotifier notifier;
    Rig rig;
    rig.artFinder = &finder;
    rig.notifier = &notifier;
    frmMain &w = rig.open();
    w.setShowMode(ShowFileName);
    rig.addEntries(kThree);

    // Off by default: nothing is told.
    w.tbButtonClick(4);
    QTest::qWait(50);
    QVERIFY(notifier.notices.isEmpty());
    w.tbButtonClick(5);

    rig.action("mnuNotify")->trigger();
    w.tbButtonClick(4);
    TagInfo tags;
    tags.title = QStringLiteral("Song One");
    tags.artist = QStringLiteral("The Band");
    rig.player.tellTags(tags);
    QTRY_COMPARE(notifier.notices.size(), 1);
    QCOMPARE(notifier.notices.last(),
             (RecordingNotifier::Notice{QStringLiteral("Song One"), QStringLiteral("The Band"), m_picture}));

    // The next file by the sequencing; untagged, it is told by its name.
    rig.player.finish();
    QTRY_COMPARE(notifier.notices.size(), 2);
    QCOMPARE(notifier.notices.last(), (RecordingNotifier::Notice{QStringLiteral("two.mp3"), QString(), QString()}));
    // The same file again with Repeat is no new track.
    rig.action("tbRepeat")->trigger();
    rig.player.finish();
    QTest::qWait(50);
    QCOMPARE(notifier.notices.size(), 2);

    // Switched off: the next file is not told.
    rig.action("tbRepeat")->trigger();
    rig.action("mnuNotify")->trigger();
    rig.player.finish();
    QTest::qWait(50);
    QCOMPARE(notifier.notices.size(), 2);
}

QTEST_MAIN(TestMainNowPlaying)

#include "tst_mainnowplaying.moc"
