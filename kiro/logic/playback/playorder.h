#pragma once

#include <QObject>

namespace kiro {

// The Repeat and Random modes of the play order. Both start off and are not saved. The
// toolbar, the menus and a remote control bind to the signals; the sequencing reads the
// modes at the moment a choice is made.
class PlayOrder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool repeat() const { return m_repeat; }
    bool random() const { return m_random; }

    // Set a mode; a signal follows only when the mode changed.
    void setRepeat(bool on);
    void setRandom(bool on);

Q_SIGNALS:
    void repeatChanged(bool on);
    void randomChanged(bool on);
    // Either mode changed.
    void changed();

private:
    bool m_repeat = false;
    bool m_random = false;
};

} // namespace kiro
