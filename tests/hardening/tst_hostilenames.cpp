// File names the text of a path cannot carry: bytes that are not UTF-8, and line
// breaks, which a list file cannot keep. Built with raw bytes in a private folder.

#include "fakes/fakebusypointer.h"
#include "fakes/fakedurationprobe.h"
#include "fakes/fakefiledialog.h"
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingmessageboxes.h"
#include "fakes/recordingplaybackview.h"
#include "logic/listfiles/savelistcommand.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "logic/searchfile/plainlistreader.h"

#include "trawlex/fs.h"
#include "trawlex/messagesink.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kiro;
using namespace kiro::test;

namespace {

class Results final : public trawlex::ResultList {
public:
    bool AddItem(const QString &text) override
    {
        items.append(text);
        return true;
    }
    QStringList items;
};

class Caption final : public trawlex::StatusCaption {
public:
    void setCaption(const QString &) override {}
};

class Messages final : public trawlex::MessageSink {
public:
    void showMessage(const QString &text) override { shown.append(text); }
    QStringList shown;
};

bool makeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0;
}

bool makeFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

class TestHostileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textCannotCarryUndecodableNames_data();
    void textCannotCarryUndecodableNames();
    void searchSkipsUndecodableNamesWithOneMessage();
    void saveLeavesOutLineBreaks();

private:
    QTemporaryDir m_dir;
    QByteArray m_root;
};

void TestHostileNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = QFile::encodeName(m_dir.path());
}

void TestHostileNames::textCannotCarryUndecodableNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin-1 byte") << QByteArray("M\xFCsik");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80" "b");
    QTest::newRow("cut-off sequence") << QByteArray("a\xE2\x82");
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF" "b");
}

// The reason such names are skipped rather than kept: file names pass through QString,
// and QFile::decodeName puts U+FFFD where the bytes are not UTF-8 (no escape that would
// give them back), so encodeName names another file. Should Qt ever keep them, this
// test says so, and the names could be kept.
void TestHostileNames::textCannotCarryUndecodableNames()
{
    QFETCH(QByteArray, name);
    const QString text = QFile::decodeName(name);
    QVERIFY(text.contains(QChar(0xFFFD)));
    QVERIFY(QFile::encodeName(text) != name);
}

// A folder or a matching file whose name is not UTF-8 is neither entered (which failed
// with "Path not found" for each such folder) nor listed (as a path that names no
// file); one message at the end says how many were skipped and why. Line breaks are
// text like any other character: such names are found.
void TestHostileNames::searchSkipsUndecodableNamesWithOneMessage()
{
    const QByteArray tree = m_root + "/tree";
    QVERIFY(makeFolder(tree));
    QVERIFY(makeFolder(tree + "/ok"));
    QVERIFY(makeFile(tree + "/ok/a.mp3"));
    QVERIFY(makeFolder(tree + "/\xFF" "dir"));
    QVERIFY(makeFile(tree + "/\xFF" "dir/in.mp3"));
    QVERIFY(makeFile(tree + "/\xFE.mp3"));
    QVERIFY(makeFile(tree + "/\xFD.txt"));
    QVERIFY(makeFile(tree + "/line\nbreak.mp3"));
    QVERIFY(makeFile(tree + "/carriage\rreturn.mp3"));

    Results results;
    Caption caption;
    Messages messages;
    trawlex::FS fs(messages);
    const QString start = QFile::decodeName(tree);
    fs.SearchFile(results, start, QStringLiteral("*.mp3"), caption);

    QCOMPARE(results.items, (QStringList{start + "/ok/a.mp3", start + "/carriage\rreturn.mp3",
                                         start + "/line\nbreak.mp3"}));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().startsWith(
                 QStringLiteral("2 names were skipped: they are not valid UTF-8, so no path can reach them.")),
             qPrintable(messages.shown.first()));
}

// A saved list gives back exactly the entries it kept: a path with CR or LF would come
// back as two, so it is left out, and one box says how many and why.
void TestHostileNames::saveLeavesOutLineBreaks()
{
    PlayList list;
    list.appendPaths({"/m/a.mp3", "/m/line\nbreak.mp3", "/m/b.mp3", "/m/cr\rname.mp3"});
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    FakeFileDialog fle;
    const QString file = m_dir.filePath(QStringLiteral("saved.m3u"));
    fle.answers = {FakeFileDialog::choose(file, 1)};
    FakeBusyPointer busy;
    RecordingMessageBoxes boxes;
    FakeDurationProbe probe;
    RecordingSaveProgress progress;
    SaveListCommand save{list, fle, playback, busy, boxes, probe, progress};

    QVERIFY(save.run());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
    const std::optional<QStringList> reread = PlainListReader::read(file);
    QVERIFY(reread.has_value());
    QCOMPARE(*reread, (QStringList{"/m/a.mp3", "/m/b.mp3"}));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Save List"));
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("2 entries were left out: their paths hold a line break, which a list file cannot keep."));
    QCOMPARE(busy.depth, 0);
}

QTEST_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
