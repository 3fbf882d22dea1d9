// Bounds on what tags may carry into the player, and the messages of the tag reading
// process, taken apart as the player takes them.
#include "logic/tags/tagbounds.h"
#include "logic/tags/tagreadprotocol.h"

#include <QTest>
#include <QtEndian>

using namespace kiro;

// Needed for the data tables of answersRoundTrip(). The macro specialises a Qt template and so has
// to stand outside the namespaces.
Q_DECLARE_METATYPE(std::optional<kiro::TagInfo>)

namespace {

// Stored as a surrogate pair, so a cut between its two units would leave half a character.
const QString kPair = QStringLiteral("\U0001F3B5"); // one character, two UTF-16 units

// Four bytes, lowest first, as the messages carry their numbers: u32(5) gives 05 00 00 00.
QByteArray u32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

// A text as the tag answer carries it: its length, then its bytes. The length counts UTF-8 bytes,
// not characters.
QByteArray text(const QByteArray &utf8)
{
    return u32(quint32(utf8.size())) + utf8;
}

// The end of a tag answer: four bytes of track, then eight of length in milliseconds. The cast
// keeps the bits of a negative track, so -1 goes out as FF FF FF FF and can be used to build a
// broken message.
QByteArray numbers(qint32 track, qint64 lengthMs)
{
    QByteArray out = u32(quint32(track));
    QByteArray length(8, '\0');
    qToLittleEndian(lengthMs, length.data());
    return out + length;
}

} // namespace

// Builds messages by hand with the helpers above where a sender would not produce them, and with
// the protocol's own functions where the way there and back is tested. Several take-apart tests
// also check the buffer: a complete message is removed from it, and an incomplete or broken one
// leaves it as it was.
class TestTagBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bounded");
        const QString limit(kTagTextLimit, QLatin1Char('a'));
        QTest::newRow("empty") << "" << "";
        QTest::newRow("short") << "Halo" << "Halo";
        QTest::newRow("at the limit") << limit << limit;
        QTest::newRow("one over") << limit + "b" << limit;
        QTest::newRow("megabytes") << QString(4 << 20, QLatin1Char('x')) << QString(kTagTextLimit, QLatin1Char('x'));
        // A pair across the limit goes whole rather than leave half a character.
        const QString before(kTagTextLimit - 1, QLatin1Char('a'));
        // The pair takes units kTagTextLimit - 1 and kTagTextLimit, counted from 0, so a plain cut
        // would keep its first half. The result is therefore one unit shorter than the limit.
        QTest::newRow("pair across the limit") << before + kPair + "z" << before;
        // Here the pair fills the last two units within the limit, so it stays and just the "z" is
        // cut.
        QTest::newRow("pair just inside") << before.left(kTagTextLimit - 2) + kPair + "z"
                                          << before.left(kTagTextLimit - 2) + kPair;
    }
    void boundedText()
    {
        QFETCH(QString, text);
        QTEST(boundedTagText(text), "bounded");
    }

    // The three texts are cut separately, each to the full limit, while track and length pass
    // through unchanged.
    void boundedTagsCutsEveryText()
    {
        const QString huge(100000, QLatin1Char('q'));
        const TagInfo bounded = boundedTags(TagInfo{huge, huge, huge, 7, 1234});
        QCOMPARE(bounded.title.size(), kTagTextLimit);
        QCOMPARE(bounded.artist.size(), kTagTextLimit);
        QCOMPARE(bounded.album.size(), kTagTextLimit);
        QCOMPARE(bounded.track, 7);
        QCOMPARE(bounded.lengthMs, qint64(1234));
    }

    void saneCache_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("modifiedMs");
        QTest::addColumn<int>("track");
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<qint64>("seenMs");
        QTest::addColumn<bool>("kept");
        // A fixed time instead of the clock, so the rows do not depend on when they run.
        const qint64 now = 1766000000000LL;
        QTest::newRow("ordinary") << "/m/a.mp3" << qint64(4000000) << now << 3 << qint64(200000) << now << true;
        // Zero is valid in each number field, so an entry must not be dropped for a zero size,
        // time, track or length.
        QTest::newRow("empty file, 1970") << "/m/a.mp3" << qint64(0) << qint64(0) << 0 << qint64(0) << qint64(0) << true;
        // A modification time may be negative, here one second before 1970, unlike a size, a track
        // or a length.
        QTest::newRow("before 1970") << "/m/a.mp3" << qint64(1) << qint64(-1000) << 0 << qint64(0) << now << true;
        // From here on each row spoils one field and leaves the others acceptable, so a failure
        // points at the check for that field.
        QTest::newRow("no path") << "" << qint64(1) << now << 0 << qint64(0) << now << false;
        QTest::newRow("negative size") << "/m/a.mp3" << qint64(-5) << now << 0 << qint64(0) << now << false;
        // 2 to the power of 62 bytes is 4 EiB. It fits the type, so it takes an upper bound, not
        // an overflow check, to refuse it.
        QTest::newRow("size of exabytes") << "/m/a.mp3" << (qint64(1) << 62) << now << 0 << qint64(0) << now << false;
        // 2 to the power of 60 milliseconds is more than 36 million years. The rows below use the
        // same number for the other time fields, with a minus sign for the lower end.
        QTest::newRow("time past 9999") << "/m/a.mp3" << qint64(1) << (qint64(1) << 60) << 0 << qint64(0) << now << false;
        QTest::newRow("time before 1601") << "/m/a.mp3" << qint64(1) << -(qint64(1) << 60) << 0 << qint64(0) << now << false;
        QTest::newRow("seen past 9999") << "/m/a.mp3" << qint64(1) << now << 0 << qint64(0) << (qint64(1) << 60) << false;
        QTest::newRow("negative track") << "/m/a.mp3" << qint64(1) << now << -1 << qint64(0) << now << false;
        QTest::newRow("track of millions") << "/m/a.mp3" << qint64(1) << now << 3000000 << qint64(0) << now << false;
        QTest::newRow("negative length") << "/m/a.mp3" << qint64(1) << now << 0 << qint64(-1) << now << false;
        QTest::newRow("length of ages") << "/m/a.mp3" << qint64(1) << now << 0 << (qint64(1) << 60) << now << false;
    }
    void saneCache()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(qint64, modifiedMs);
        QFETCH(int, track);
        QFETCH(qint64, lengthMs);
        QFETCH(qint64, seenMs);
        QFETCH(bool, kept);
        // An overlong title does not make an entry invalid: it is cut to the limit and the entry
        // is kept, whereas a bad number drops the entry as a whole.
        const QString huge(5000, QLatin1Char('t'));
        const CachedTags entry{path, FileStamp{size, modifiedMs}, TagInfo{huge, "Ann", "", track, lengthMs}, seenMs};
        const std::optional<CachedTags> sane = saneCachedTags(entry);
        QCOMPARE(sane.has_value(), kept);
        if (sane) {
            QCOMPARE(sane->path, path);
            QCOMPARE(sane->stamp, entry.stamp);
            QCOMPARE(sane->tags.title.size(), kTagTextLimit);
            QCOMPARE(sane->tags.artist, QString("Ann"));
            QCOMPARE(sane->seenMs, seenMs);
        }
    }

    // Every answer comes back as it went, texts bounded, whether it arrives whole or a
    // byte at a time.
    void answersRoundTrip_data()
    {
        QTest::addColumn<std::optional<TagInfo>>("tags");
        QTest::addColumn<std::optional<TagInfo>>("taken");
        // "No media" is an empty optional and must stay distinct from a file that has media but no
        // tags, which is a TagInfo with empty fields.
        QTest::newRow("no media") << std::optional<TagInfo>() << std::optional<TagInfo>();
        const TagInfo plain{"Halo", "Beyoncé", "I Am", 3, 261000};
        QTest::newRow("tags") << std::optional<TagInfo>(plain) << std::optional<TagInfo>(plain);
        QTest::newRow("untagged") << std::optional<TagInfo>(TagInfo{}) << std::optional<TagInfo>(TagInfo{});
        // The expected texts are cut by characters, not bytes: kTagTextLimit of these come back,
        // although they take three times as many bytes in the message.
        const QString huge = QString(3000, QChar(0x4E2D)); // three bytes each in UTF-8
        QTest::newRow("long texts") << std::optional<TagInfo>(TagInfo{huge, huge, kPair, 1, 2})
                                    << std::optional<TagInfo>(TagInfo{huge.left(kTagTextLimit),
                                                                      huge.left(kTagTextLimit), kPair, 1, 2});
    }
    void answersRoundTrip()
    {
        QFETCH(std::optional<TagInfo>, tags);
        QFETCH(std::optional<TagInfo>, taken);
        const QByteArray message = tagread::answer(tags);
        // More bytes follow the answer, starting with 01, the byte that opens a tags answer. They
        // must stay in the buffer for the next read.
        QByteArray whole = message + "\x01rest";
        // Starts with old content, so the "no media" row proves that the optional is really
        // emptied.
        std::optional<TagInfo> got = TagInfo{"stale", "", "", 0, 0};
        QCOMPARE(tagread::takeAnswer(whole, got), tagread::Take::Complete);
        QCOMPARE(got, taken);
        QCOMPARE(whole, QByteArray("\x01rest"));

        QByteArray buffer;
        // Feeds everything but the last byte. This stops the message inside length fields, numbers
        // and multi-byte characters, and each time the reader must ask for more and keep what it
        // has.
        for (qsizetype i = 0; i + 1 < message.size(); ++i) {
            buffer.append(message.at(i));
            QCOMPARE(tagread::takeAnswer(buffer, got), tagread::Take::Incomplete);
        }
        buffer.append(message.back());
        QCOMPARE(tagread::takeAnswer(buffer, got), tagread::Take::Complete);
        QCOMPARE(got, taken);
        QVERIFY(buffer.isEmpty());
    }

    // An answer the player cannot trust is never taken apart.
    void brokenAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 02 opens a picture answer, which is no valid kind where tags are expected.
        QTest::newRow("unknown kind") << QByteArray("\x02", 1);
        // Announces 1 GiB without sending it. The answer has to be Broken on the length alone,
        // because Incomplete would have the player go on collecting bytes for it.
        QTest::newRow("text of gigabytes") << QByteArray("\x01", 1) + u32(0x40000000);
        // A UTF-16 unit takes at most three bytes in UTF-8, and a pair takes four for its two
        // units. A bounded text thus fits in kTagTextLimit * 3 bytes, and one byte more cannot
        // come from one.
        QTest::newRow("text over a bounded one") << QByteArray("\x01", 1) + u32(quint32(kTagTextLimit * 3 + 1));
        QTest::newRow("negative track") << QByteArray("\x01", 1) + text("") + text("") + text("") + numbers(-1, 0);
        QTest::newRow("negative length") << QByteArray("\x01", 1) + text("") + text("") + text("") + numbers(0, -5);
    }
    void brokenAnswers()
    {
        QFETCH(QByteArray, bytes);
        QByteArray buffer = bytes;
        std::optional<TagInfo> got;
        QCOMPARE(tagread::takeAnswer(buffer, got), tagread::Take::Broken);
        // A broken answer is not consumed, not even in part.
        QCOMPARE(buffer, bytes);
    }

    // A tags request is "T", the name's length and the name. A picture request is "P", the largest
    // size wanted, then length and name.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("take");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<quint32>("maxBytes");
        QTest::newRow("tags") << tagread::request("/m/a.mp3") << int(tagread::Take::Complete) << QByteArray("/m/a.mp3")
                              << false << 0u;
        // The name travels as raw bytes, since file names on Unix need not be UTF-8; decoding it
        // on the way would change these bytes and the file would not be found.
        QTest::newRow("bytes that are not UTF-8") << tagread::request("/m/\xe9t\xe9.mp3") << int(tagread::Take::Complete)
                                                  << QByteArray("/m/\xe9t\xe9.mp3") << false << 0u;
        QTest::newRow("a picture") << tagread::pictureRequest("/m/a.mp3", 5000) << int(tagread::Take::Complete)
                                   << QByteArray("/m/a.mp3") << true << 5000u;
        QTest::newRow("nothing yet") << QByteArray() << int(tagread::Take::Incomplete) << QByteArray() << false << 0u;
        // The kind and two of the four length bytes.
        QTest::newRow("half a length") << QByteArray("T\x05\x00", 3) << int(tagread::Take::Incomplete) << QByteArray()
                                       << false << 0u;
        // Eight bytes are announced and four have arrived.
        QTest::newRow("half a name") << "T" + u32(8) + "/m/a" << int(tagread::Take::Incomplete) << QByteArray() << false
                                     << 0u;
        QTest::newRow("half a picture's size") << QByteArray("P\x05", 2) << int(tagread::Take::Incomplete)
                                               << QByteArray() << false << 0u;
        // Refused from the length alone, before a single byte of the name has arrived.
        QTest::newRow("name too long") << "T" + u32(quint32(tagread::kLongestName + 1)) << int(tagread::Take::Broken)
                                       << QByteArray() << false << 0u;
        // Complete in form, so it is the size asked for, one above the largest allowed, that makes
        // it broken.
        QTest::newRow("picture too large") << "P" + u32(tagread::kLargestPicture + 1) + u32(1) + "a"
                                           << int(tagread::Take::Broken) << QByteArray() << false << 0u;
        QTest::newRow("unknown question") << "Q" + u32(1) + "a" << int(tagread::Take::Broken) << QByteArray() << false
                                          << 0u;
    }
    void requests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, take);
        QByteArray buffer = bytes;
        // Starts from the defaults, and the rows that do not complete expect them back: empty
        // name, no picture, size 0. A half-read request must not show through.
        tagread::Request request;
        QCOMPARE(int(tagread::takeRequest(buffer, request)), take);
        QTEST(request.name, "name");
        QTEST(request.ask == tagread::Ask::Picture, "picture");
        QTEST(request.maxBytes, "maxBytes");
        // Consumed as a whole or not at all, so an incomplete request can be tried again once more
        // bytes are there.
        QCOMPARE(buffer, take == int(tagread::Take::Complete) ? QByteArray() : bytes);
    }

    // A picture comes back as it went, whole or in pieces; one larger than asked for, or
    // an answer of another kind, is never taken apart.
    void pictureAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("maxBytes");
        QTest::addColumn<int>("take");
        QTest::addColumn<QByteArray>("picture");
        const QByteArray picture(3000, 'p');
        // Exactly as large as asked for, so the limit itself is allowed; the row with 2999 is one
        // byte short of that and Broken.
        QTest::newRow("a picture") << tagread::pictureAnswer(picture) << 3000u << int(tagread::Take::Complete) << picture;
        // Having no picture is a complete answer with empty data, not an error.
        QTest::newRow("none") << tagread::pictureAnswer({}) << 3000u << int(tagread::Take::Complete) << QByteArray();
        // Under the limit but cut off in the middle, so the reader waits for more and hands out no
        // part of the picture.
        QTest::newRow("half a picture") << tagread::pictureAnswer(picture).left(1000) << 3000u
                                        << int(tagread::Take::Incomplete) << QByteArray();
        QTest::newRow("larger than asked") << tagread::pictureAnswer(picture) << 2999u << int(tagread::Take::Broken)
                                           << QByteArray();
        // A picture of length 0 is refused, because "no picture" is sent in a form of its own.
        QTest::newRow("an empty picture") << QByteArray("\x02", 1) + u32(0) << 3000u << int(tagread::Take::Broken)
                                          << QByteArray();
        QTest::newRow("a tags answer") << tagread::answer(TagInfo{}) << 3000u << int(tagread::Take::Broken)
                                       << QByteArray();
    }
    void pictureAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, maxBytes);
        QFETCH(int, take);
        QByteArray buffer = bytes;
        // Stays empty unless the answer completes, which is what the rows for half, oversized and
        // foreign answers expect.
        QByteArray got;
        QCOMPARE(int(tagread::takePictureAnswer(buffer, maxBytes, got)), take);
        QTEST(got, "picture");
        QCOMPARE(buffer, take == int(tagread::Take::Complete) ? QByteArray() : bytes);
    }
};

// The tag code is tested without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestTagBounds)
#include "tst_tagbounds.moc"
