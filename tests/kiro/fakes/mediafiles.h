/*
 * Builds short audio files for tests by running a GStreamer command line. make() looks up the end
 * of the pipeline for an extension, checks that the tool and the elements named there are
 * installed, then runs the whole pipeline and looks at the file it wrote. The check and the launch
 * read the same table, so a changed recipe reaches both.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace kiro::test {

// Media files of today's types, made on the spot by gst-launch-1.0 (or sox and lame),
// each a tone of a given length. make() gives an empty path when this machine lacks the
// tool or the encoder; `why` then says which, for a clean skip.
class MediaFiles {
public:
    // Every extension make() knows, the newer types first.
    static QStringList extensions()
    {
        // Each entry needs a row in the table of pipelineTail(); without one make() stops at "no
        // recipe".
        return {QStringLiteral("flac"), QStringLiteral("ogg"),  QStringLiteral("oga"), QStringLiteral("opus"),
                QStringLiteral("m4a"),  QStringLiteral("aac"),  QStringLiteral("mp4"), QStringLiteral("m4b"),
                QStringLiteral("wv"),   QStringLiteral("mka"),  QStringLiteral("webm"), QStringLiteral("mp3"),
                QStringLiteral("wav")};
    }

    // Makes `folder`/`baseName`.`extension`, `seconds` long (whole tenths).
    static QString make(const QString &folder, const QString &baseName, const QString &extension, double seconds,
                        QString *why = nullptr)
    {
        const QString path = QDir(folder).filePath(baseName + QLatin1Char('.') + extension);
        const QString encoder = encoderOf(extension);
        if (encoder.isEmpty())
            return fail(why, QStringLiteral("no recipe for .") + extension);
        const QString launch = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (launch.isEmpty())
            return fail(why, QStringLiteral("gst-launch-1.0 is not installed"));
        // For "ogg" this checks vorbisenc, then oggmux. The source, converters and filesink are
        // not looked up here; if one is missing, the launch below fails instead.
        for (const QString &element : encoder.split(QLatin1Char(' '))) {
            if (!hasElement(element))
                return fail(why, QStringLiteral("GStreamer lacks ") + element);
        }
        // Buffers of a tenth of a second: the length comes out exact.
        const QString pipeline = QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=4410 ! "
                                                "audio/x-raw,rate=44100,channels=2 ! audioconvert ! audioresample ! ")
                                     .arg(qRound(seconds * 10))
            + pipelineTail(extension) + QStringLiteral(" ! filesink location=\"") + path + QLatin1Char('"');
        QProcess process;
        // splitCommand() cuts at spaces and removes the quotes around the path, so a folder name
        // with spaces stays within one argument. For 1.5 seconds the pipeline asks for 15 buffers
        // of 4410 samples, 0.1 s each at 44100 Hz.
        process.start(launch, QStringList{QStringLiteral("-q")} + QProcess::splitCommand(pipeline));
        // waitForFinished() is also false when the process could not start or runs past 60
        // seconds. An exit code of 0 is not enough: the file must exist and hold data.
        if (!process.waitForFinished(60000) || process.exitCode() != 0 || !QFileInfo(path).isFile()
            || QFileInfo(path).size() == 0)
            return fail(why, QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(process.readAllStandardError()));
        return path;
    }

private:
    static QString fail(QString *why, const QString &reason)
    {
        // `why` is optional, so callers that need no reason pass nothing.
        if (why)
            *why = reason;
        return {};
    }

    static bool hasElement(const QString &element)
    {
        const QString inspect = QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0"));
        // The exit code is 0 when the element exists. Without gst-inspect-1.0 every element counts
        // as lacking.
        return !inspect.isEmpty() && QProcess::execute(inspect, {QStringLiteral("--exists"), element}) == 0;
    }

    // The elements a type needs, for the check above.
    static QString encoderOf(const QString &extension)
    {
        const QString tail = pipelineTail(extension);
        QStringList elements;
        // A part with a slash is a format filter, not an element, so "aac" gives "avenc_aac
        // aacparse". An unknown extension has an empty tail and gives an empty result, which
        // make() reports as no recipe.
        for (const QString &part : tail.split(QStringLiteral(" ! "))) {
            if (!part.contains(QLatin1Char('/')))
                elements.append(part.section(QLatin1Char(' '), 0, 0));
        }
        return elements.join(QLatin1Char(' '));
    }

    static QString pipelineTail(const QString &extension)
    {
        static const QHash<QString, QString> tails = {
            {QStringLiteral("flac"), QStringLiteral("flacenc")},
            {QStringLiteral("ogg"), QStringLiteral("vorbisenc ! oggmux")},
            {QStringLiteral("oga"), QStringLiteral("vorbisenc ! oggmux")},
            {QStringLiteral("opus"), QStringLiteral("opusenc ! oggmux")},
            {QStringLiteral("m4a"), QStringLiteral("avenc_aac ! mp4mux")},
            {QStringLiteral("mp4"), QStringLiteral("avenc_aac ! mp4mux")},
            {QStringLiteral("m4b"), QStringLiteral("avenc_aac ! mp4mux")},
            {QStringLiteral("aac"), QStringLiteral("avenc_aac ! aacparse ! audio/mpeg,stream-format=adts")},
            {QStringLiteral("wv"), QStringLiteral("wavpackenc")},
            {QStringLiteral("mka"), QStringLiteral("vorbisenc ! matroskamux")},
            {QStringLiteral("webm"), QStringLiteral("opusenc ! webmmux")},
            {QStringLiteral("mp3"), QStringLiteral("lamemp3enc ! id3v2mux")},
            {QStringLiteral("wav"), QStringLiteral("wavenc")},
        };
        return tails.value(extension);
    }
};

} // namespace kiro::test
