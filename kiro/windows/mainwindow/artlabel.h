#pragma once

#include <QLabel>
#include <QString>

namespace kiro {

// The playing file's art beside the player area: a square of kSide logical pixels that
// shows a picture file scaled to fit, drawn at the screen's pixel ratio so that it stays
// sharp; empty when there is no art. Object name "art".
class ArtLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kSide = 64;

    explicit ArtLabel(QWidget *parent = nullptr);

    // Shows the picture in `file`; "" or a file that cannot be read empties the square.
    void showArt(const QString &file);
    // The file shown; "" when none.
    const QString &artFile() const { return m_file; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QString m_file;
    bool m_followsScreen = false;
};

} // namespace kiro
