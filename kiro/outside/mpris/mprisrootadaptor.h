#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace kiro {

class MprisWindow;

// org.mpris.MediaPlayer2: who the player is, and Raise and Quit. Its properties never
// change while the program runs.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // `window` must outlive the adaptor; `parent` is the object exported on the bus.
    MprisRootAdaptor(MprisWindow &window, QObject *parent);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    // "Tonvella".
    QString identity() const;
    // "tonvella", the name of the desktop entry file without ".desktop".
    QString desktopEntry() const;
    // "file": only local files are played.
    QStringList supportedUriSchemes() const;
    // The MIME types of the desktop entry file, in its order.
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    // Brings the shown window (main or compact) to the front, restoring it when it is
    // minimised.
    void Raise();
    // Closes the main window once the call has been answered, so the caller gets its
    // reply before the program ends.
    void Quit();

private:
    MprisWindow &m_window;
};

} // namespace kiro
