/*
 * Hands self-made GStreamer messages to busEventFromMessage() and checks the kind of event that
 * comes out, with the state, text or tags it carries. Nothing is played: a pipeline and a
 * fakesink, created once in initTestCase() and shared by the tests, serve only as message sources.
 * State changes, errors and tags run as data tables, one message per row. The last test makes an
 * autoaudiosink of its own, because warnings from that element are treated differently, and also
 * checks isSilentFallback().
 */
#include "outside/player/busevent.h"
#include "outside/player/gstptr.h"
#include "logic/tags/tagbounds.h"

#include <QTest>

using kiro::BusEvent;
using kiro::EngineState;

// Test data columns store their values by meta type, which these declarations provide for the two
// enums. They have to stand outside any namespace.
Q_DECLARE_METATYPE(BusEvent::Kind)
Q_DECLARE_METATYPE(EngineState)

class TestBusEvent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void stateChanges_data();
    void stateChanges();
    void otherMessages();
    void errorReasons_data();
    void errorReasons();
    void tags_data();
    void tags();
    void onlyTheAutomaticOutputWarnsOfNoDevice();

private:
    // Both are references owned by the test. The child is never added to the pipeline; it only
    // stands for a source that is not the pipeline.
    GstElement *m_pipeline = nullptr;
    GstElement *m_child = nullptr;
};

void TestBusEvent::initTestCase()
{
    // Has to run before any element is created.
    gst_init(nullptr, nullptr);
    // A new element has a floating reference. Sinking it makes it the test's own, which
    // cleanupTestCase() gives back.
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("pipeline")));
    m_child = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("fakesink", "child")));
    QVERIFY(m_pipeline && m_child);
}

void TestBusEvent::cleanupTestCase()
{
    gst_object_unref(m_child);
    gst_object_unref(m_pipeline);
}

void TestBusEvent::stateChanges_data()
{
    QTest::addColumn<bool>("fromPipeline");
    QTest::addColumn<int>("oldState");
    QTest::addColumn<int>("newState");
    QTest::addColumn<int>("pending");
    QTest::addColumn<BusEvent::Kind>("kind");
    // Only a filler in the rows that expect no event, since stateChanges() compares the state for
    // StateChanged alone.
    QTest::addColumn<EngineState>("state");

    const auto none = BusEvent::Kind::None;
    const auto changed = BusEvent::Kind::StateChanged;
    // VOID_PENDING says that the pipeline has arrived and no further state is to follow, so this
    // change is worth reporting.
    QTest::newRow("pipeline settles playing")
        << true << int(GST_STATE_PAUSED) << int(GST_STATE_PLAYING) << int(GST_STATE_VOID_PENDING)
        << changed << EngineState::Playing;
    QTest::newRow("pipeline settles paused")
        << true << int(GST_STATE_PLAYING) << int(GST_STATE_PAUSED) << int(GST_STATE_VOID_PENDING)
        << changed << EngineState::Paused;
    QTest::newRow("pipeline settles ready")
        << true << int(GST_STATE_PAUSED) << int(GST_STATE_READY) << int(GST_STATE_VOID_PENDING)
        << changed << EngineState::Ready;
    // With PLAYING still pending, PAUSED is only a step. Reporting it would show a pause that
    // nobody asked for each time playback starts.
    QTest::newRow("pipeline passing paused on the way to playing")
        << true << int(GST_STATE_READY) << int(GST_STATE_PAUSED) << int(GST_STATE_PLAYING)
        << none << EngineState::Null;
    // Old and new state are the same, so there is nothing to report even though no state is
    // pending.
    QTest::newRow("pipeline lost and regained paused")
        << true << int(GST_STATE_PAUSED) << int(GST_STATE_PAUSED) << int(GST_STATE_VOID_PENDING)
        << none << EngineState::Null;
    // The same three states as in the first row; only the source differs. Elements post their own
    // state messages, and these must not pass for the player's state.
    QTest::newRow("child element playing")
        << false << int(GST_STATE_PAUSED) << int(GST_STATE_PLAYING) << int(GST_STATE_VOID_PENDING)
        << none << EngineState::Null;
}

void TestBusEvent::stateChanges()
{
    QFETCH(bool, fromPipeline);
    QFETCH(int, oldState);
    QFETCH(int, newState);
    QFETCH(int, pending);
    QFETCH(BusEvent::Kind, kind);
    QFETCH(EngineState, state);

    GstMessage *message = gst_message_new_state_changed(
        GST_OBJECT(fromPipeline ? m_pipeline : m_child), GstState(oldState), GstState(newState),
        GstState(pending));
    const BusEvent event = kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline));
    // The message is gone before the event is checked, so the event must hold its own data and not
    // point into the message.
    gst_message_unref(message);
    QCOMPARE(event.kind, kind);
    if (kind == BusEvent::Kind::StateChanged)
        QCOMPARE(event.state, state);
}

void TestBusEvent::otherMessages()
{
    // Takes over the message it is given and releases it, so each call below passes a freshly made
    // one.
    const auto kindOf = [this](GstMessage *message) {
        const BusEvent event = kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline));
        gst_message_unref(message);
        return event.kind;
    };
    // End of stream counts from any source: playbin forwards its sinks' messages.
    QCOMPARE(kindOf(gst_message_new_eos(GST_OBJECT(m_child))), BusEvent::Kind::EndOfStream);
    // Two messages lead to the same event. Async-done follows a finished preroll or seek and
    // carries no duration itself, yet it must be reported as DurationChanged too.
    QCOMPARE(kindOf(gst_message_new_duration_changed(GST_OBJECT(m_child))),
             BusEvent::Kind::DurationChanged);
    QCOMPARE(kindOf(gst_message_new_async_done(GST_OBJECT(m_pipeline), GST_CLOCK_TIME_NONE)),
             BusEvent::Kind::DurationChanged);

    // A warning from an ordinary element is dropped; the last test shows the one source whose
    // warnings count. The message copies the error, so the original is still the test's to free.
    GError *warning = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "glitch");
    QCOMPARE(kindOf(gst_message_new_warning(GST_OBJECT(m_child), warning, nullptr)),
             BusEvent::Kind::None);
    g_error_free(warning);
    // The message takes over the tag list, so the list is not released here.
    QCOMPARE(kindOf(gst_message_new_tag(GST_OBJECT(m_child), gst_tag_list_new_empty())),
             BusEvent::Kind::None);
    // Called directly because kindOf() would try to release the null message.
    QCOMPARE(kiro::busEventFromMessage(nullptr, GST_OBJECT(m_pipeline)).kind, BusEvent::Kind::None);
}

void TestBusEvent::errorReasons_data()
{
    // Error domains are GQuarks, numbers given out while the program runs, so the column holds an
    // integer and the rows read the macros.
    QTest::addColumn<quint32>("domain");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("reason");

    // This row and the next share a domain, so the code has to tell a missing file from an
    // unreadable one.
    QTest::newRow("missing file") << quint32(GST_RESOURCE_ERROR) << int(GST_RESOURCE_ERROR_NOT_FOUND)
                                  << "Resource not found." << "File not found";
    QTest::newRow("unreadable file") << quint32(GST_RESOURCE_ERROR) << int(GST_RESOURCE_ERROR_OPEN_READ)
                                     << "Could not open resource for reading." << "The file cannot be read";
    QTest::newRow("not media") << quint32(GST_STREAM_ERROR) << int(GST_STREAM_ERROR_TYPE_NOT_FOUND)
                               << "Could not determine type of stream." << "Not a media file";
    QTest::newRow("no decoder") << quint32(GST_STREAM_ERROR) << int(GST_STREAM_ERROR_CODEC_NOT_FOUND)
                                << "No decoder available for type 'audio/x-foo'." << "No decoder available";
    // Another domain than the row above but the same reason: to the user both mean that the
    // decoder is absent.
    QTest::newRow("missing plugin") << quint32(GST_CORE_ERROR) << int(GST_CORE_ERROR_MISSING_PLUGIN)
                                    << "Missing plugin." << "No decoder available";
    QTest::newRow("broken stream") << quint32(GST_STREAM_ERROR) << int(GST_STREAM_ERROR_DECODE)
                                   << "Could not decode stream."
                                   << "The file is damaged or in an unsupported format";
    // A domain without a reason of its own falls back to GStreamer's text, cut by its final full
    // stop.
    QTest::newRow("other: own text without the full stop")
        << quint32(GST_LIBRARY_ERROR) << int(GST_LIBRARY_ERROR_INIT) << "Could not initialize library."
        << "Could not initialize library";
    // The fallback has no text to show here, so a general phrase takes its place and the reason is
    // never empty.
    QTest::newRow("other without text") << quint32(GST_LIBRARY_ERROR) << int(GST_LIBRARY_ERROR_INIT)
                                        << "" << "Playback failed";
}

void TestBusEvent::errorReasons()
{
    QFETCH(quint32, domain);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QFETCH(QString, reason);

    GError *error = g_error_new_literal(GQuark(domain), code, detail.toUtf8().constData());
    // Sent from the child, since errors count from any source. The debug text is in none of the
    // expected reasons, so it must not leak into the event.
    GstMessage *message = gst_message_new_error(GST_OBJECT(m_child), error, "debug text");
    g_error_free(error);
    const BusEvent event = kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline));
    gst_message_unref(message);
    QCOMPARE(event.kind, BusEvent::Kind::Error);
    QCOMPARE(event.text, reason);
}

void TestBusEvent::tags_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    // True as soon as one of the three texts is there; the event is then Tags, otherwise None.
    QTest::addColumn<bool>("counts");

    QTest::newRow("all three") << "Song" << "Band" << "Record" << true;
    QTest::newRow("title only") << "Song" << "" << "" << true;
    QTest::newRow("album only, spaces trimmed") << "" << "" << "  Record " << true;
    QTest::newRow("none of the three") << "" << "" << "" << false;
    // A stream can tell texts of megabytes: the desktop's media controls get them too.
    QTest::newRow("texts of megabytes, cut") << QString(2 << 20, 'x') << QString(kiro::kTagTextLimit + 1, 'y')
                                             << "Record" << true;
}

void TestBusEvent::tags()
{
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(bool, counts);

    // Owned by the test only until gst_message_new_tag() takes it over below, so it is never
    // released here.
    GstTagList *list = gst_tag_list_new_empty();
    // A bitrate alone, as decoders send it over and over, names nothing.
    gst_tag_list_add(list, GST_TAG_MERGE_APPEND, GST_TAG_BITRATE, 128000u, nullptr);
    // An empty value adds no tag at all, so those rows test an absent tag and not one with empty
    // text.
    const auto add = [list](const char *tag, const QString &value) {
        if (!value.isEmpty())
            gst_tag_list_add(list, GST_TAG_MERGE_APPEND, tag, value.toUtf8().constData(), nullptr);
    };
    add(GST_TAG_TITLE, title);
    add(GST_TAG_ARTIST, artist);
    add(GST_TAG_ALBUM, album);
    GstMessage *message = gst_message_new_tag(GST_OBJECT(m_child), list);
    const BusEvent event = kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline));
    gst_message_unref(message);
    QCOMPARE(event.kind, counts ? BusEvent::Kind::Tags : BusEvent::Kind::None);
    // Spaces go first, then the length is cut: "  Record " gives "Record", and the artist, one
    // character over the limit, loses exactly that one. In the row without texts all three must be
    // empty, although its kind is None.
    QCOMPARE(event.tags.title, title.trimmed().left(kiro::kTagTextLimit));
    QCOMPARE(event.tags.artist, artist.trimmed().left(kiro::kTagTextLimit));
    QCOMPARE(event.tags.album, album.trimmed().left(kiro::kTagTextLimit));
}

void TestBusEvent::onlyTheAutomaticOutputWarnsOfNoDevice()
{
    // Comes from a plugin package that may be absent, hence the skip. fakesink and identity below
    // belong to GStreamer's core elements.
    GstElement *automatic = gst_element_factory_make("autoaudiosink", "out");
    if (!automatic)
        QSKIP("autoaudiosink is not installed");
    gst_object_ref_sink(automatic);
    GstElement *fake = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("fakesink", nullptr)));
    GstElement *other = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("identity", nullptr)));

    // Unlike the decode warning in otherMessages(), this one comes from the automatic output, so
    // it must become a SinkWarning with its text kept, less the full stop.
    GError *warning = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_FAILED, "Failed to connect.");
    GstMessage *message = gst_message_new_warning(GST_OBJECT(automatic), warning, nullptr);
    g_error_free(warning);
    const BusEvent event = kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline));
    gst_message_unref(message);
    QCOMPARE(event.kind, BusEvent::Kind::SinkWarning);
    QCOMPARE(event.text, QStringLiteral("Failed to connect"));
    // No device to try: said plainly rather than as the generic "Resource not found".
    warning = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, "Resource not found.");
    // The same domain and code mean "File not found" when they arrive as an error. As a warning
    // from the output they must speak of the sound device.
    message = gst_message_new_warning(GST_OBJECT(automatic), warning, nullptr);
    g_error_free(warning);
    QCOMPARE(kiro::busEventFromMessage(message, GST_OBJECT(m_pipeline)).text, kiro::noSoundDevice());
    gst_message_unref(message);

    // Its silent stand-in counts; the same sink anywhere else, or anything else in it, not.
    QVERIFY(kiro::isSilentFallback(GST_BIN(automatic), fake));
    QVERIFY(!kiro::isSilentFallback(GST_BIN(automatic), other));
    QVERIFY(!kiro::isSilentFallback(GST_BIN(m_pipeline), fake));
    // Without a bin there is no automatic output, so the answer is no, even for a fakesink.
    QVERIFY(!kiro::isSilentFallback(nullptr, fake));

    // Gives back the references sunk above; none of the three elements was put into another.
    gst_object_unref(other);
    gst_object_unref(fake);
    gst_object_unref(automatic);
}

QTEST_MAIN(TestBusEvent)
#include "tst_busevent.moc"
