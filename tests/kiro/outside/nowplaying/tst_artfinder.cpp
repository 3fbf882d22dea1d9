// The real art finder over files the test makes: pictures embedded with TagLib in tiny
// encoded files, folder pictures by name and case, pictures that are broken or too large,
// and the cache of small copies.
#include "fakes/mediafiles.h"
#include "outside/nowplaying/embeddedpicture.h"
#include "outside/nowplaying/coverartfinder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

using namespace kiro;
using namespace kiro::test;

namespace {

// The numbers match the picture types of ID3v2, which FLAC picture blocks share, because embed()
// casts them straight to TagLib's own enums. Renumbering an entry would write another kind of
// picture into the test files.
enum PictureKind { Other = 0, Front = 3, Back = 4 };

// The default size is twice as wide as high and larger than the finder's copies, so scaling shows:
// 600 x 300 must come back as 256 x 128, since 300 * 256 / 600 = 128. PNG keeps the colour exact,
// which lets tests compare it with equality.
QByteArray encoded(const QColor &colour, QSize size = QSize(600, 300), const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TagLib::ByteVector vectorOf(const QByteArray &bytes)
{
    // The length is passed along because picture bytes contain zeros, at which a plain C string
    // would end.
    return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
}

// Returns a new picture that the caller must hand over: the addPicture() calls in embed() pass it
// to TagLib, which then owns and deletes it. The MIME type says PNG even when the bytes are
// garbage, so broken data still arrives labelled as a picture.
TagLib::FLAC::Picture *flacPicture(const QByteArray &bytes, PictureKind kind)
{
    auto *picture = new TagLib::FLAC::Picture;
    picture->setData(vectorOf(bytes));
    picture->setMimeType("image/png");
    picture->setType(TagLib::FLAC::Picture::Type(kind));
    return picture;
}

// Adds the pictures to the file at `path` in the way its type keeps them.
bool embed(const QString &path, const QList<QPair<PictureKind, QByteArray>> &pictures)
{
    const QByteArray name = QFile::encodeName(path);
    if (path.endsWith(QLatin1String(".mp3"))) {
        TagLib::MPEG::File file(name.constData());
        for (const auto &[kind, bytes] : pictures) {
            auto *frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setPicture(vectorOf(bytes));
            frame->setMimeType("image/png");
            frame->setType(TagLib::ID3v2::AttachedPictureFrame::Type(kind));
            // Passing true creates the ID3v2 tag when the file has none, so the result can be used
            // without a null check. The tag takes ownership of the frame.
            file.ID3v2Tag(true)->addFrame(frame);
        }
        return file.save();
    }
    if (path.endsWith(QLatin1String(".flac"))) {
        TagLib::FLAC::File file(name.constData());
        for (const auto &[kind, bytes] : pictures)
            file.addPicture(flacPicture(bytes, kind));
        return file.save();
    }
    if (path.endsWith(QLatin1String(".ogg"))) {
        TagLib::Ogg::Vorbis::File file(name.constData());
        for (const auto &[kind, bytes] : pictures)
            file.tag()->addPicture(flacPicture(bytes, kind));
        return file.save();
    }
    // An M4A cover carries an image format but no front or back kind, so `kind` goes unused here
    // and just the order of the list survives.
    if (path.endsWith(QLatin1String(".m4a"))) {
        TagLib::MP4::File file(name.constData());
        TagLib::MP4::CoverArtList covers;
        for (const auto &[kind, bytes] : pictures)
            covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, vectorOf(bytes)));
        // setItem() replaces covers already in the file, while the other branches add to what is
        // there. A second embed() on an M4A file would therefore drop the first pictures.
        file.tag()->setItem("covr", covers);
        return file.save();
    }
    return false;
}

// The colour in the middle of a cached copy.
QColor middleOf(const QString &file)
{
    // An unreadable or empty path gives an invalid colour, so a comparison in the caller fails
    // instead of reading a pixel that does not exist.
    const QImage image(file);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestArtFinder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // music or cached copies of another.
    void init();
    void embeddedPictureOfEachType_data();
    void embeddedPictureOfEachType();
    void folderPictureByName_data();
    void folderPictureByName();
    void embeddedBeatsFolder();
    void unusablePicturesAreSkipped_data();
    void unusablePicturesAreSkipped();
    void hugePictureIsSkippedQuickly();
    void cacheIsMadeOnceAndFollowsChanges();

private:
    QString media(const QString &extension);

    // Held by pointer so that init() can replace it; dropping the old directory object removes its
    // files from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cache;
    QString m_music;
};

void TestArtFinder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The cache folder is named but not created: making it is left to the finder.
    m_cache = m_dir->filePath(QStringLiteral("cache"));
    m_music = m_dir->filePath(QStringLiteral("music"));
    QVERIFY(QDir().mkpath(m_music));
}

// Returns an empty path when the file could not be made, after printing the reason. Callers must
// test for that and skip, since it means a missing encoder and not a fault in the finder.
QString TestArtFinder::media(const QString &extension)
{
    QString why;
    const QString path = MediaFiles::make(m_music, QStringLiteral("song"), extension, 0.1, &why);
    if (path.isEmpty())
        qWarning("%s", qPrintable(why));
    return path;
}

void TestArtFinder::embeddedPictureOfEachType_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("typed"); // the type keeps picture kinds: the front cover wins
    QTest::newRow("MP3, ID3v2 APIC") << "mp3" << true;
    QTest::newRow("FLAC picture block") << "flac" << true;
    QTest::newRow("Ogg Vorbis, METADATA_BLOCK_PICTURE") << "ogg" << true;
    QTest::newRow("M4A covr") << "m4a" << false;
}

void TestArtFinder::embeddedPictureOfEachType()
{
    QFETCH(QString, extension);
    QFETCH(bool, typed);
    const QString path = media(extension);
    if (path.isEmpty())
        QSKIP("this machine cannot encode the type");
    // Typed files get a back cover first: the front cover after it is the art.
    QList<QPair<PictureKind, QByteArray>> pictures{{Back, encoded(Qt::red)}, {Front, encoded(Qt::blue)}};
    // With no kinds to choose by, the first picture has to win, so blue now leads and red follows.
    // Either way blue is the expected answer.
    if (!typed)
        pictures = {{Other, encoded(Qt::blue)}, {Other, encoded(Qt::red)}};
    QVERIFY(embed(path, pictures));

    CoverArtFinder finder(m_cache);
    const QString art = finder.artFor(path);
    QVERIFY2(!art.isEmpty(), qPrintable(path));
    // The answer must be a file inside the cache, not a path to the music file or its folder.
    QVERIFY(art.startsWith(m_cache + QLatin1Char('/')));
    const QImage copy(art);
    // Kept small, in proportion.
    QCOMPARE(copy.size(), QSize(256, 128));
    QCOMPARE(middleOf(art), QColor(Qt::blue));
}

void TestArtFinder::folderPictureByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen"); // the name whose picture is the art; "" for none
    QTest::newRow("cover.jpg") << QStringList{"cover.jpg"} << "cover.jpg";
    QTest::newRow("any case") << QStringList{"Folder.PNG"} << "Folder.PNG";
    QTest::newRow("front.jpeg") << QStringList{"FRONT.Jpeg"} << "FRONT.Jpeg";
    // The winner is created last and spelt with a capital, so neither creation order nor exact
    // case can explain its being chosen.
    QTest::newRow("cover before folder and front")
        << QStringList{"front.jpg", "folder.jpg", "Cover.png"} << "Cover.png";
    // The contents are valid pictures, so a refusal can come just from the name: a wrong word, a
    // wrong type, a prefix before "cover" or a suffix after ".jpg".
    QTest::newRow("other names and types are not art")
        << QStringList{"back.jpg", "cover.gif", "mycover.jpg", "cover.jpg.txt"} << "";
}

void TestArtFinder::folderPictureByName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    // An empty file is enough: it exists but holds no embedded picture, which leaves the folder as
    // the source and needs no encoder.
    QFile song(QDir(m_music).filePath(QStringLiteral("song.wav")));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.close();
    for (const QString &name : names) {
        QFile file(QDir(m_music).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const bool jpeg = name.contains(QLatin1String(".jp"), Qt::CaseInsensitive);
        // The chosen name gets green and the rest red, so the colour of the copy tells which file
        // was read. The comparison is case-sensitive: `chosen` must be spelt as in `names`.
        file.write(encoded(name == chosen ? Qt::green : Qt::red, QSize(40, 40), jpeg ? "JPEG" : "PNG"));
    }
    CoverArtFinder finder(m_cache);
    const QString art = finder.artFor(song.fileName());
    if (chosen.isEmpty()) {
        QCOMPARE(art, QString());
        return;
    }
    QVERIFY(!art.isEmpty());
    const QImage copy(art);
    // A picture already smaller than the limit keeps its size and is not enlarged.
    QCOMPARE(copy.size(), QSize(40, 40));
    const QColor middle = middleOf(art);
    // JPEG may alter the colour slightly, so this asks for clearly green instead of an exact
    // match.
    QVERIFY2(middle.green() > 200 && middle.red() < 50, qPrintable(middle.name()));
}

void TestArtFinder::embeddedBeatsFolder()
{
    const QString path = media(QStringLiteral("mp3"));
    if (path.isEmpty())
        QSKIP("this machine cannot encode MP3");
    QFile folder(QDir(m_music).filePath(QStringLiteral("cover.png")));
    QVERIFY(folder.open(QIODevice::WriteOnly));
    folder.write(encoded(Qt::red));
    folder.close();
    CoverArtFinder finder(m_cache);
    // First the fallback: without an embedded picture the folder's red one is the art. This also
    // gives the finder an earlier answer that it must abandon below.
    QCOMPARE(middleOf(finder.artFor(path)), QColor(Qt::red));

    QVERIFY(embed(path, {{Front, encoded(Qt::blue)}}));
    QCOMPARE(middleOf(finder.artFor(path)), QColor(Qt::blue));
    // A file that is gone has no art, whatever lies beside it.
    QCOMPARE(finder.artFor(QDir(m_music).filePath(QStringLiteral("gone.mp3"))), QString());
}

void TestArtFinder::unusablePicturesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray truncated = encoded(Qt::blue);
    // Sixty bytes keep the PNG signature and header chunk, 33 bytes together, so the size can
    // still be read while the image data is incomplete.
    truncated.truncate(60);
    QByteArray garbage(4000, '\x5a');
    QTest::newRow("not a picture") << garbage;
    QTest::newRow("picture cut short") << truncated;
    // Just 16002 pixels, far fewer than the 180000 of the default picture, so the length of one
    // side is what gets it refused, not its area.
    QTest::newRow("wider than allowed") << encoded(Qt::blue, QSize(8001, 2));
    QTest::newRow("taller than allowed") << encoded(Qt::blue, QSize(2, 8001));
}

void TestArtFinder::unusablePicturesAreSkipped()
{
    QFETCH(QByteArray, bytes);
    const QString path = media(QStringLiteral("flac"));
    if (path.isEmpty())
        QSKIP("this machine cannot encode FLAC");
    QVERIFY(embed(path, {{Front, bytes}}));
    CoverArtFinder finder(m_cache);
    QCOMPARE(finder.artFor(path), QString());
    // A broken picture in the file leaves the folder's picture to show.
    QFile folder(QDir(m_music).filePath(QStringLiteral("folder.png")));
    QVERIFY(folder.open(QIODevice::WriteOnly));
    folder.write(bytes);
    folder.close();
    QCOMPARE(finder.artFor(path), QString());
    // Opening for writing empties the file first, so no bad bytes remain. The same finder is asked
    // again, which shows that an earlier empty answer does not stick.
    QVERIFY(folder.open(QIODevice::WriteOnly));
    folder.write(encoded(Qt::green, QSize(30, 30)));
    folder.close();
    QCOMPARE(middleOf(finder.artFor(path)), QColor(Qt::green));
}

void TestArtFinder::hugePictureIsSkippedQuickly()
{
    const QString path = media(QStringLiteral("mp3"));
    if (path.isEmpty())
        QSKIP("this machine cannot encode MP3");
    // Over the byte limit: refused before any decoding.
    QByteArray huge = encoded(Qt::blue, QSize(64, 64));
    // A PNG decoder stops at the end chunk, so the trailing zeros leave a valid 64 x 64 picture.
    // Its byte count alone has to cause the refusal.
    huge.append(QByteArray(17 * 1024 * 1024, '\0'));
    QVERIFY(embed(path, {{Front, huge}}));
    CoverArtFinder finder(m_cache);
    // Read with a generous 64 MiB limit, the picture comes back whole. The empty answer below is
    // thus the finder's choice and not a failed embed.
    QCOMPARE(embeddedPicture(path, 64 * 1024 * 1024).size(), huge.size());
    // The same bytes as the folder's picture are refused by the file's size, unread.
    QFile folder(QDir(m_music).filePath(QStringLiteral("cover.jpg")));
    QVERIFY(folder.open(QIODevice::WriteOnly));
    folder.write(huge);
    folder.close();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(finder.artFor(path), QString());
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    // A refused picture must leave nothing in the cache, though the folder itself may exist.
    QVERIFY(!QDir(m_cache).exists() || QDir(m_cache).isEmpty());
}

void TestArtFinder::cacheIsMadeOnceAndFollowsChanges()
{
    const QString path = media(QStringLiteral("ogg"));
    if (path.isEmpty())
        QSKIP("this machine cannot encode Ogg Vorbis");
    QVERIFY(embed(path, {{Front, encoded(Qt::blue)}}));
    CoverArtFinder finder(m_cache);
    const QString first = finder.artFor(path);
    QVERIFY(QFileInfo(first).isFile());
    QCOMPARE(QDir(m_cache).entryList(QDir::Files).size(), 1);

    // The second answer comes from the copy: a copy changed behind the finder's back shows.
    QFile copy(first);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(encoded(Qt::yellow, QSize(10, 10)));
    copy.close();
    QCOMPARE(finder.artFor(path), first);
    // Had the copy been made afresh, it would be blue again under the same name; yellow proves
    // that it was left alone.
    QCOMPARE(middleOf(first), QColor(Qt::yellow));
    // Another finder, as after a restart, finds the copy too.
    QCOMPARE(CoverArtFinder(m_cache).artFor(path), first);

    // The file changed: a new copy under a new name.
    QTest::qWait(20);
    // The back cover is added beside the front one, so the music file changes while its art stays
    // blue. The new name therefore comes from the changed file, not from a different picture.
    QVERIFY(embed(path, {{Back, encoded(Qt::red)}}));
    const QString second = finder.artFor(path);
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QCOMPARE(middleOf(second), QColor(Qt::blue));
    // The copy made for the earlier state of the file is still there beside the new one.
    QCOMPARE(QDir(m_cache).entryList(QDir::Files).size(), 2);
}

QTEST_MAIN(TestArtFinder)

#include "tst_artfinder.moc"
