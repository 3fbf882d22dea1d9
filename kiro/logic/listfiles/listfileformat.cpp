/*
 * Builds the text that the list commands exchange with file dialogs and list files. The filter
 * strings are assembled once, on first use, and shared from then on. Plain lists are made whole
 * from all paths, while a duration list is made line by line: durationLine calls durationText,
 * which rounds through wholeSeconds before it splits the time into fields.
 */
#include "logic/listfiles/listfileformat.h"

#include "logic/search/mediatypes.h"

#include <cmath>

namespace kiro {

namespace {
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

const QString &ListFileFormat::saveFilter()
{
    // The order matters: the tab separated type stands third, which is what DurationListPosition
    // says, so moving or inserting a type means changing that constant too.
    static const QString filter = QStringLiteral(
        "M3U Playlist (*.m3u)|*.m3u|List (*.lst)|*.lst|Tab Separated Values (*.tsv)|*.tsv|All files (*.*)|*.*");
    return filter;
}

const QString &ListFileFormat::loadFilter()
{
    static const QString filter = QStringLiteral(
        "M3U Playlist (*.m3u)|*.m3u|List (*.lst)|*.lst|Text Document (*.txt)|*.txt|All files (*.*)|*.*");
    return filter;
}

const QString &ListFileFormat::mediaFilter()
{
    // The first type names several extensions twice; that is its text. The types of the
    // media type table follow the older ones, in the first type and before "All files".
    static const QString allMedia = QStringLiteral(
        "*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mid;*.rmi;"
        "*.mp2;*.mp3;*.m3u;*.ra;*.ram;*.ra;*.ram;*.rm;*.rmm;*.rm;*.rmm;*.asf;*.wm;*.wma;*.wmv;")
        + mediaTypePatterns();
    // The bars on both sides of mediaTypeFilterEntries() are supplied here, so its text has to
    // start with a description and end with a pattern.
    static const QString filter = QStringLiteral("All Media Types (") + allMedia + QStringLiteral(")|") + allMedia
        + QStringLiteral("|Wave Sound (*.wav)|*.wav"
                         "|Soundclip (*.snd;*.au;*.aif;*.aifc;*.aiff)|*.snd;*.au;*.aif;*.aifc;*.aiff"
                         "|MIDI Sequence (*.mid;*.rmi)|*.mid;*.rmi"
                         "|MP2 File (*.mp2)|*.mp2"
                         "|MP3 File (*.mp3)|*.mp3"
                         "|M3U File (*.m3u)|*.m3u"
                         "|RealAudio File (*.ra;*.ram)|*.ra;*.ram"
                         "|RealAudio (*.rm;*.rmm)|*.rm;*.rmm"
                         "|Windows Media Audio file (*.asf;*.wm;*.wma;*.wmv)|*.asf;*.wm;*.wma;*.wmv|")
        + mediaTypeFilterEntries() + QStringLiteral("|All files (*.*)|*.*");
    return filter;
}

QByteArray ListFileFormat::plainList(const QStringList &paths)
{
    QByteArray bytes;
    for (const QString &path : paths) {
        bytes += path.toUtf8();
        bytes += kLineEnd;
    }
    return bytes;
}

qint64 ListFileFormat::wholeSeconds(double seconds)
{
    // Written as a negated comparison because every comparison with not-a-number is false, so that
    // value ends here as well.
    if (!(seconds > 0.0))
        return 0;
    // Beyond this every double is a whole number already, and the cast stays defined.
    if (seconds >= 9.0e15)
        return qint64(9.0e15);
    const double floor = std::floor(seconds);
    const double fraction = seconds - floor;
    const auto whole = qint64(floor);
    if (fraction > 0.5)
        return whole + 1;
    if (fraction < 0.5)
        return whole;
    // An exact half: 2.5 has the even floor 2 and stays 2, while 3.5 has the odd floor 3 and
    // becomes 4.
    return whole % 2 == 0 ? whole : whole + 1;
}

QString ListFileFormat::durationText(double seconds)
{
    // Rounding comes before the split so that a carry reaches the minutes: 59.7 becomes 60 and
    // gives "01:00". Likewise 3725.4 becomes 3725, with 62 % 60 = 2 minutes, 5 seconds and 1 hour:
    // "01:02:05".
    const qint64 whole = wholeSeconds(seconds);
    const QString minutesAndSeconds = twoDigits((whole / 60) % 60) + QLatin1Char(':') + twoDigits(whole % 60);
    if (whole < 3600)
        return minutesAndSeconds;
    return twoDigits(whole / 3600) + QLatin1Char(':') + minutesAndSeconds;
}

QByteArray ListFileFormat::durationLine(const QString &path, double seconds)
{
    return path.toUtf8() + '\t' + durationText(seconds).toLatin1() + kLineEnd;
}

} // namespace kiro
