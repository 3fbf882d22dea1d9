/*
 * Builds a small frameless window with a name label, a playing mark and a set of buttons. Play,
 * Pause and Stop call the player directly, while Start Player, Stop Player and Close go out as
 * signals. A click does not change which buttons are enabled; that waits for a call to
 * setLoaded(). The name and its mark arrive separately through setFilePlaying() and
 * setPlayingMark(), and both end in placeLabel(), which lays out the two labels again.
 */
#include "windows/appearance/frmsml.h"

#include "interfaces/mediaplayer.h"
#include "interfaces/windowstacking.h"
#include "logic/text/elidedtext.h"
#include "outside/player/softbttn.h"
#include "windows/layout/twips.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace kiro {

namespace {

// Room between the playing glyph and the name.
constexpr int kMarkGap = 4;

} // namespace

// Qt::Window keeps this a top-level window even when `parent` is given.
frmSml::frmSml(MediaPlayer &player, const WindowStacking &quellin, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_player(player), m_quellin(quellin)
{
    setObjectName(QStringLiteral("frmSml"));
    setWindowTitle(QStringLiteral("Tonvella"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tonvella.svg")));
    setFixedSize(px(3630), px(1215));

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Button, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    lblFilePlaying = new QLabel(this);
    lblFilePlaying->setObjectName(QStringLiteral("lblFilePlaying"));
    QPalette green = lblFilePlaying->palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    lblFilePlaying->setPalette(green);
    lblFilePlaying->setAttribute(Qt::WA_TranslucentBackground);
    // Presses on the label must reach the window so that the label drags it too.
    lblFilePlaying->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblFilePlaying->move(px(120), px(360));

    lblPlayingMark = new QLabel(this);
    lblPlayingMark->setObjectName(QStringLiteral("lblPlayingMark"));
    lblPlayingMark->setAttribute(Qt::WA_TranslucentBackground);
    lblPlayingMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden explicitly, so that showing the window does not show the mark too; placeLabel()
    // decides when it appears.
    lblPlayingMark->hide();
    // Both labels must exist by now, since placeLabel() uses them.
    setFilePlaying(QString());

    // Positions and sizes are in twips. The five transport buttons start 480 apart and are 375
    // wide, leaving 105 between them; "Close" ends at 3360 + 255 = 3615, just inside the width of
    // 3630.
    SmlStart = makeButton(QStringLiteral("SmlStart"), QStringLiteral("start"),
                          QStringLiteral("Start Player"), 120, 720, 375);
    SmlStop = makeButton(QStringLiteral("SmlStop"), QStringLiteral("stopplayer"),
                         QStringLiteral("Stop Player"), 600, 720, 375);
    SmlPlay = makeButton(QStringLiteral("SmlPlay"), QStringLiteral("play"),
                         QStringLiteral("Play"), 1080, 720, 375);
    SmlPause = makeButton(QStringLiteral("SmlPause"), QStringLiteral("pause"),
                          QStringLiteral("Pause"), 1560, 720, 375);
    SmlStp = makeButton(QStringLiteral("SmlStp"), QStringLiteral("stop"),
                        QStringLiteral("Stop"), 2040, 720, 375);
    AOT = makeButton(QStringLiteral("AOT"), QStringLiteral("alwaysontop"),
                     QStringLiteral("Always on top"), 3120, 720, 375);
    AOT->setCheckable(true);
    SmlClose = makeButton(QStringLiteral("SmlClose"), QStringLiteral("close"),
                          QStringLiteral("Close"), 3360, 0, 255);

    connect(SmlStart, &SoftBttn::clicked, this, &frmSml::startPlayerClicked);
    connect(SmlStop, &SoftBttn::clicked, this, &frmSml::stopPlayerClicked);
    connect(SmlPlay, &SoftBttn::clicked, this, [this] { m_player.play(); });
    connect(SmlPause, &SoftBttn::clicked, this, [this] { m_player.pause(); });
    connect(SmlStp, &SoftBttn::clicked, this, [this] { m_player.stop(); });
    connect(AOT, &SoftBttn::clicked, this, &frmSml::AOT_Click);
    connect(SmlClose, &SoftBttn::clicked, this, [this] {
        // Hidden rather than closed, so that showCompact() can bring the same window back.
        hide();
        Q_EMIT closeClicked();
    });

    setLoaded(false);
}

frmSml::~frmSml() = default;

// Makes a square button owned by this window. `icon` completes the resource path: "play" becomes
// ":/icons/play.svg".
SoftBttn *frmSml::makeButton(const QString &name, const QString &icon, const QString &tip,
                             int leftTwips, int topTwips, int sizeTwips)
{
    auto *button = new SoftBttn(QStringLiteral(":/icons/%1.svg").arg(icon), this);
    button->setObjectName(name);
    button->setToolTip(tip);
    const int size = px(sizeTwips);
    button->setGeometry(px(leftTwips), px(topTwips), size, size);
    return button;
}

// "Always on top" and "Close" are left out, so they stay usable in both states.
void frmSml::setLoaded(bool loaded)
{
    SmlStart->setEnabled(!loaded);
    SmlStop->setEnabled(loaded);
    SmlPlay->setEnabled(loaded);
    SmlPause->setEnabled(loaded);
    SmlStp->setEnabled(loaded);
}

void frmSml::setFilePlaying(const QString &text)
{
    lblFilePlaying->setText(elidedText(text));
    placeLabel();
}

void frmSml::setPlayingMark(bool playing)
{
    if (m_playingMark == playing)
        return;
    m_playingMark = playing;
    QFont font = lblFilePlaying->font();
    font.setBold(playing);
    lblFilePlaying->setFont(font);
    // Bold changes the text's width, so the label has to be measured again.
    placeLabel();
}

// adjustSize() has to come before the glyph is placed, because the label's height centres it. With
// a label 20 high and a font height of 16, the glyph sits (20 - 16) / 2 = 2 below the origin and
// the text starts 16 + 4 = 20 to the right of it.
void frmSml::placeLabel()
{
    const QPoint origin(px(120), px(360));
    const bool marked = m_playingMark && !lblFilePlaying->text().isEmpty();
    lblFilePlaying->adjustSize();
    if (!marked) {
        lblPlayingMark->hide();
        lblFilePlaying->move(origin);
        return;
    }
    // The glyph is as tall as the text, as in the list.
    static const QIcon glyph(QStringLiteral(":/icons/play.svg"));
    const int side = lblFilePlaying->fontMetrics().height();
    lblPlayingMark->setPixmap(glyph.pixmap(QSize(side, side)));
    lblPlayingMark->setGeometry(origin.x(), origin.y() + (lblFilePlaying->height() - side) / 2, side, side);
    lblPlayingMark->show();
    lblFilePlaying->move(origin.x() + side + kMarkGap, origin.y());
}

// Gives the text after eliding, not the full text passed to setFilePlaying().
QString frmSml::filePlaying() const
{
    return lblFilePlaying->text();
}

void frmSml::showCompact()
{
    // Later calls skip the centring, so the window stays where the user dragged it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect area = rect();
            area.moveCenter(screen->availableGeometry().center());
            move(area.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void frmSml::AOT_Click()
{
    const bool onTop = AOT->isChecked();
    m_quellin.SetAlwaysOnTop(this, onTop);
    // Changing the stacking flags of a shown window hides it on some window systems.
    if (!isVisible())
        show();
}

// With no title bar to drag, the window system is asked to run the move. windowHandle() is null
// until the native window exists.
void frmSml::mousePressEvent(QMouseEvent *event)
{
    // Every button drags, as a press on a title bar would.
    if (QWindow *window = windowHandle())
        window->startSystemMove();
    event->accept();
}

} // namespace kiro
