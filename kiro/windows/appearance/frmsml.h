#pragma once

#include <QWidget>

class QLabel;

namespace kiro {

class MediaPlayer;
class WindowStacking;
class SoftBttn;

// The compact window: the selected entry's name and the transport buttons on a small
// borderless black window that can be kept above all others. The main window drives
// its buttons and label; its own buttons act on the player directly or ask the main
// window, through the signals below, to start or stop the list.
class frmSml : public QWidget {
    Q_OBJECT
public:
    // `player` and `quellin` must outlive the window. The window starts hidden, with
    // Start Player enabled, the four other transport buttons disabled and an empty label.
    frmSml(MediaPlayer &player, const WindowStacking &quellin, QWidget *parent = nullptr);
    ~frmSml() override;

    // The buttons for a loaded player (true: Start Player disabled; Stop Player, Play,
    // Pause and Stop enabled) or an idle one (false: the opposite). The label is left as is.
    void setLoaded(bool loaded);
    // Sets `lblFilePlaying` to the text, elided to kShownTextLimit characters, and sizes
    // it to what it shows.
    void setFilePlaying(const QString &text);
    QString filePlaying() const;
    // Marks the label's entry as the one playing, as the list marks it: the play glyph
    // before the name, which turns bold. The text stays as setFilePlaying() gave it, and
    // an empty label shows no glyph.
    void setPlayingMark(bool playing);
    bool playingMark() const { return m_playingMark; }

    // Shows the window without blocking; centred on the screen the first time.
    void showCompact();

Q_SIGNALS:
    // "Start Player" and "Stop Player" were clicked.
    void startPlayerClicked();
    void stopPlayerClicked();
    // "Close" was clicked; the window has already hidden itself.
    void closeClicked();

protected:
    // Any mouse button on the background or the label starts a move of the window.
    void mousePressEvent(QMouseEvent *event) override;

private:
    SoftBttn *makeButton(const QString &name, const QString &icon, const QString &tip,
                            int leftTwips, int topTwips, int sizeTwips);
    void AOT_Click();
    void placeLabel();

    MediaPlayer &m_player;
    const WindowStacking &m_quellin;
    bool m_placed = false;
    bool m_playingMark = false;

    QLabel *lblPlayingMark;
    QLabel *lblFilePlaying;
    SoftBttn *SmlStart;
    SoftBttn *SmlStop;
    SoftBttn *SmlPlay;
    SoftBttn *SmlPause;
    SoftBttn *SmlStp;
    SoftBttn *AOT;
    SoftBttn *SmlClose;
};

} // namespace kiro
