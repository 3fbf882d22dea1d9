#pragma once

// What the MPRIS tests share: the service wired to a scripted player on the private
// session bus, and a client that calls it from a connection of its own.
#include "fakes/fakemediaplayer.h"
#include "fakes/recordingplaybackview.h"
#include "outside/mpris/mprisplayeradaptor.h"
#include "outside/mpris/mprisservice.h"
#include "outside/mpris/mpriswindow.h"
#include "logic/playback/playback.h"
#include "logic/playback/playercommands.h"
#include "logic/playlist/playlist.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kiro::test {

inline const QString kService = QString::fromLatin1(MprisService::kServiceName);
inline const QString kPath = QString::fromLatin1(MprisService::kObjectPath);
inline const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

inline QString pathAt(int i)
{
    return QStringLiteral("/music/%1.mp3").arg(QChar(u'a' + i));
}

// Nested D-Bus containers arrive as QDBusArgument; these open the two kinds used here.
inline QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() == QLatin1String("as"))
        return qdbus_cast<QStringList>(argument);
    return qdbus_cast<QVariantMap>(argument);
}

inline QVariantMap mapOf(const QVariant &value)
{
    return plain(value).toMap();
}

class TestWindows : public MprisWindow {
public:
    QWidget *shownWindow() override { return compactShown ? &compact : &main; }
    void closeMainWindow() override
    {
        ++closes;
        main.close();
    }

    QWidget main;
    QWidget compact;
    bool compactShown = false;
    int closes = 0;
};

// Calls into the service from a connection of its own, without blocking the event loop
// that the service answers from.
class Client {
public:
    Client()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tst_mpris_client")))
    {
    }

    QDBusConnection &bus() { return m_bus; }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {},
                      const QString &service = kService)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, 5000));
        if (!watcher.isFinished()) {
            QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
            finished.wait(6000);
        }
        return watcher.reply();
    }
    QVariant get(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage ? plain(reply.arguments().value(0)) : QVariant();
    }
    QVariantMap getAll(const QString &interface)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("GetAll"), {interface});
        return reply.type() == QDBusMessage::ReplyMessage ? mapOf(reply.arguments().value(0)) : QVariantMap();
    }
    bool player(const QString &method)
    {
        return call(kPlayer, method).type() == QDBusMessage::ReplyMessage;
    }

private:
    QDBusConnection m_bus;
};

// The list, the scripted player, the sequencing and the commands, wired as the main
// window wires them, and the service on the private session bus.
struct Rig {
    explicit Rig(int n, QDBusConnection connection = QDBusConnection::sessionBus())
    {
        for (int i = 0; i < n; ++i)
            list.appendPaths({pathAt(i)});
        QObject::connect(&player, &MediaPlayer::playStateChanged, &playback, &Playback::onPlayStateChanged);
        playback.setRandomSource(cycle({0.1, 0.3, 0.5, 0.7, 0.9}));
        service = std::make_unique<MprisService>(commands, windows, connection);
    }
    // Presses or releases the toggles as the toolbar does.
    void setToggles(bool repeat, bool random)
    {
        view.order.setRepeat(repeat);
        view.order.setRandom(random);
    }
    QList<bool> marks() const
    {
        QList<bool> result;
        for (int i = 0; i < list.count(); ++i)
            result.append(list.RandomDone(i));
        return result;
    }

    PlayList list;
    FakeMediaPlayer player;
    RecordingPlaybackView view;
    Playback playback{list, player, view, view.order};
    PlayerCommands commands{list, playback, player};
    TestWindows windows;
    std::unique_ptr<MprisService> service;
};

// Receives org.freedesktop.DBus.Properties.PropertiesChanged.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    QList<Change> changes;

public Q_SLOTS:
    void record(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
    {
        changes.append({interface, changed, invalidated});
        Q_EMIT recorded();
    }

Q_SIGNALS:
    void recorded();
};

// Subscribes `recorder` for the lifetime of this object. Changes already waiting to be
// published go out first, unseen, so the recorder sees only what follows.
class Subscription {
public:
    Subscription(Client &client, ChangeRecorder &recorder)
        : m_client(client)
        , m_recorder(recorder)
    {
        QCoreApplication::processEvents();
        QVERIFY(m_client.bus().connect(kService, kPath, kProperties, "PropertiesChanged", &m_recorder,
                                       SLOT(record(QString, QVariantMap, QStringList))));
        // A call on the same connection: once it is answered, the bus has the match rule.
        m_client.get(kRoot, QStringLiteral("Identity"));
        m_recorder.changes.clear();
    }
    ~Subscription()
    {
        m_client.bus().disconnect(kService, kPath, kProperties, "PropertiesChanged", &m_recorder,
                                  SLOT(record(QString, QVariantMap, QStringList)));
    }

private:
    Client &m_client;
    ChangeRecorder &m_recorder;
};

} // namespace kiro::test
