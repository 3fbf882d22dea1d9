// Which starts of the player hand their files to the running one, and which files the
// running one takes.
#include "logic/mainwindow/instancestart.h"

#include <QDir>
#include <QHash>
#include <QTest>

using namespace kiro;

namespace {

// A file system of a few paths: regular media and list files, a folder, a link into
// /proc, a file on a pseudo file system mounted elsewhere.
PathFacts facts(const QString &path)
{
    // The three values are, in order: whether the path is a regular file, where it leads once
    // links are followed, and whether it lies on a pseudo file system. For example,
    // "/music/env.mp3" looks like media but leads to "/proc/self/environ".
    static const QHash<QString, PathFacts> known{
        {QStringLiteral("/music/a.mp3"), {true, QStringLiteral("/music/a.mp3"), false}},
        {QStringLiteral("/music/b.FLAC"), {true, QStringLiteral("/music/b.FLAC"), false}},
        {QStringLiteral("/music/with space.ogg"), {true, QStringLiteral("/music/with space.ogg"), false}},
        {QStringLiteral("/music/list.m3u"), {true, QStringLiteral("/music/list.m3u"), false}},
        {QStringLiteral("/music/notes.txt"), {true, QStringLiteral("/music/notes.txt"), false}},
        {QStringLiteral("/music/folder.mp3"), {false, QStringLiteral("/music/folder.mp3"), false}},
        {QStringLiteral("/music/env.mp3"), {true, QStringLiteral("/proc/self/environ"), false}},
        {QStringLiteral("/mnt/debug/x.wav"), {true, QStringLiteral("/mnt/debug/x.wav"), true}},
        {QStringLiteral("/dev/shm/y.wav"), {true, QStringLiteral("/dev/shm/y.wav"), false}},
        {QStringLiteral("/sys/z.wav"), {true, QStringLiteral("/sys/z.wav"), false}},
    };
    // A path outside the table gets default-constructed facts, which is how "gone.mp3" comes to be
    // missing.
    return known.value(path);
}

// The working folder that relative arguments are resolved against: "b.FLAC" becomes
// "/music/b.FLAC".
const QString kHome = QStringLiteral("/music");

} // namespace

using Route = InstanceStart::Route;
Q_DECLARE_METATYPE(kiro::InstanceStart::Route)

class TestInstanceStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decide_data();
    void decide();
    void acceptHandedOver_data();
    void acceptHandedOver();
};

// Handing over is all or nothing: one unsuitable argument keeps the whole start here, with an
// empty file list, even if the others are good media files.
void TestInstanceStart::decide_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QStringList>("files");

    const QStringList none;
    QTest::newRow("no arguments") << none << Route::StartHere << none;
    QTest::newRow("one media file, absolute")
        << QStringList{"/music/a.mp3"} << Route::HandOver << QStringList{"/music/a.mp3"};
    // The table knows only cleaned paths, so "./a.mp3" has to become "/music/a.mp3" before it is
    // looked up.
    QTest::newRow("relative names from the working folder, in order, case of the type ignored")
        << QStringList{"b.FLAC", "./a.mp3"} << Route::HandOver << QStringList{"/music/b.FLAC", "/music/a.mp3"};
    QTest::newRow("a name with a space as one argument")
        << QStringList{"with space.ogg"} << Route::HandOver << QStringList{"/music/with space.ogg"};
    // Arguments are judged one by one and not joined: neither "/music/with" nor "/music/space.ogg"
    // is in the table.
    QTest::newRow("the same name split over two arguments")
        << QStringList{"with", "space.ogg"} << Route::StartHere << none;
    QTest::newRow("a list file") << QStringList{"list.m3u"} << Route::StartHere << none;
    QTest::newRow("media and a list") << QStringList{"a.mp3", "list.m3u"} << Route::StartHere << none;
    QTest::newRow("a text file") << QStringList{"notes.txt"} << Route::StartHere << none;
    QTest::newRow("a missing media file") << QStringList{"a.mp3", "gone.mp3"} << Route::StartHere << none;
    QTest::newRow("a folder named like media") << QStringList{"folder.mp3"} << Route::StartHere << none;
    QTest::newRow("an option") << QStringList{"-reverse", "a.mp3"} << Route::StartHere << none;
    QTest::newRow("an empty argument") << QStringList{"a.mp3", ""} << Route::StartHere << none;
    // The name and the regular-file fact both pass here; only the resolved path gives the reason
    // to refuse.
    QTest::newRow("a link into /proc") << QStringList{"env.mp3"} << Route::StartHere << none;
    // Nothing in this path looks unusual, so the third fact alone has to rule it out.
    QTest::newRow("a pseudo file system elsewhere") << QStringList{"/mnt/debug/x.wav"} << Route::StartHere << none;
    // The pseudo file system fact is false for this file and for the one under /sys, so these rows
    // hold only if the location itself is checked.
    QTest::newRow("under /dev") << QStringList{"/dev/shm/y.wav"} << Route::StartHere << none;
    // From "/music" this cleans to "/sys/z.wav".
    QTest::newRow("under /sys, reached through ..")
        << QStringList{"../sys/z.wav"} << Route::StartHere << none;
}

void TestInstanceStart::decide()
{
    QFETCH(QStringList, arguments);
    QFETCH(Route, route);
    QFETCH(QStringList, files);
    const InstanceStart start = decideInstanceStart(arguments, kHome, facts);
    QCOMPARE(start.route, route);
    QCOMPARE(start.files, files);
}

// The receiving side filters instead of refusing: unsuitable entries are dropped one at a time and
// the rest keep their order, unlike the all-or-nothing choice in decide().
void TestInstanceStart::acceptHandedOver_data()
{
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<QStringList>("accepted");

    QTest::newRow("media files, in order")
        << QStringList{"/music/b.FLAC", "/music/a.mp3"} << QStringList{"/music/b.FLAC", "/music/a.mp3"};
    // The bare "a.mp3" is dropped although "/music/a.mp3" is accepted, since the receiver is given
    // no working folder to resolve it against.
    QTest::newRow("the rest dropped, the good kept")
        << QStringList{"/music/list.m3u", "/music/a.mp3", "a.mp3", "/music/env.mp3", "/sys/z.wav",
                       "/dev/shm/y.wav", "/mnt/debug/x.wav", "/music/folder.mp3", "/music/gone.mp3", ""}
        << QStringList{"/music/a.mp3"};
    // Ends like a media file, but cleans to "/proc/self/environ.mp3".
    QTest::newRow("a path that climbs into /proc")
        << QStringList{"/music/../proc/self/environ.mp3"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestInstanceStart::acceptHandedOver()
{
    QFETCH(QStringList, received);
    QFETCH(QStringList, accepted);
    // The climbing path is asked about as sent: it must not pass even when told it is a
    // regular file.
    const auto lenient = [](const QString &path) {
        // Paths without ".." keep their table facts, so the other rows are unaffected. For the
        // climbing path the plain table would report an unknown file and the row would pass for
        // the wrong reason; this answer leaves only its location as grounds for dropping it.
        PathFacts known = facts(path);
        if (path.contains(QLatin1String("..")))
            known = {true, QDir::cleanPath(path), false};
        return known;
    };
    QCOMPARE(acceptHandedOverFiles(received, lenient), accepted);
}

// No application object is needed, because the paths are plain strings checked against a made-up
// table.
QTEST_APPLESS_MAIN(TestInstanceStart)

#include "tst_instancestart.moc"
