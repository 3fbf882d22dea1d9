// The first screen: an empty list shows, in the list's own font and colours and over its
// background picture, how to fill it; the hint goes with the first entry and comes back
// when the list is empty again. It is no entry: nothing the commands read sees it.
#include "windows/appearance/appearancetestutil.h"
#include "windows/mainwindow/mainwindowrig.h"
#include "windows/mainwindow/playlistview.h"
#include "windows/mainwindow/threeentries.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kiro;
using namespace kiro::test;

namespace {

// Colour values as the settings store keeps them (red + 256 green + 65536 blue).
const QString kYellow = QStringLiteral("65535");
const QString kBlue = QStringLiteral("16711680");

bool isYellow(const QColor &c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

// The smallest rectangle around the pixels of the list's text colour inside `within`
// (the whole picture when null); null when there are none.
QRect textBox(const QImage &shot, QRect within = QRect())
{
    if (within.isNull())
        within = shot.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isYellow(shot.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage grabList(const Rig &rig)
{
    return rig.list()->viewport()->grab().toImage();
}

// The middle half of the list's area, where no entry of a short list lies.
QRect middle(const QImage &shot)
{
    const QRect all = shot.rect();
    return QRect(all.width() / 4, all.height() / 4, all.width() / 2, all.height() / 2);
}

} // namespace

class TestMainEmptyHint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hintOnTheEmptyList_data();
    void hintOnTheEmptyList();
    void hintTakesTheListsFont();
    void hintGoesWithTheFirstEntryAndComesBack();

private:
    PlayListView *view(const Rig &rig) const { return qobject_cast<PlayListView *>(rig.list()); }
};

void TestMainEmptyHint::hintOnTheEmptyList_data()
{
    QTest::addColumn<QString>("picture"); // "", "tiled" or "centred"
    QTest::newRow("colours only") << QString();
    QTest::newRow("over a tiled picture") << QStringLiteral("tiled");
    QTest::newRow("over a centred picture") << QStringLiteral("centred");
}

void TestMainEmptyHint::hintOnTheEmptyList()
{
    QFETCH(QString, picture);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Rig rig;
    rig.settings.setKiro(QStringLiteral("Colour"), kYellow);
    rig.settings.setKiro(QStringLiteral("OtherColour"), kBlue);
    if (!picture.isEmpty()) {
        // Large enough that the centred one lies under the middle of the hint.
        const QString file = writePicture(dir.path(), QStringLiteral("back.png"), "PNG", solidPicture(Qt::red, 120));
        QVERIFY(!file.isEmpty());
        rig.settings.setKiro(QStringLiteral("BackgroundPicture"), file);
        rig.settings.setKiro(QStringLiteral("TilePicture"), picture == QLatin1String("tiled") ? "1" : "0");
    }
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    PlayListView *list = view(rig);
    QVERIFY(list);

    QVERIFY(list->emptyHintShown());
    // The hint names the keys the menus really have.
    for (const char *item : {"mnuSearch", "mnuAddMany", "mnuAddfile", "mnuLoad"}) {
        const QString key = rig.action(item)->shortcut().toString(QKeySequence::NativeText);
        QVERIFY2(!key.isEmpty() && list->emptyHint().contains(key), item);
    }
    QVERIFY(list->emptyHint().contains(QStringLiteral("drop files and folders")));

    const QImage shot = grabList(rig);
    const QRect text = textBox(shot);
    QVERIFY2(text.width() > 100 && text.height() > 30,
             qPrintable(QStringLiteral("text box %1x%2").arg(text.width()).arg(text.height())));
    // Centred in the list's area.
    QVERIFY(qAbs(text.center().x() - shot.rect().center().x()) < shot.width() / 20);
    QVERIFY(qAbs(text.center().y() - shot.rect().center().y()) < shot.height() / 20);
    // The background stays as the look has it, around the hint and, for a picture, under it.
    const QColor corner = picture == QLatin1String("tiled") ? QColor(Qt::red) : QColor(Qt::blue);
    QCOMPARE(shot.pixelColor(2, 2), corner);
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), corner);
    if (!picture.isEmpty()) {
        int red = 0;
        for (int x = text.left(); x <= text.right(); ++x)
            red += shot.pixelColor(x, text.center().y()) == QColor(Qt::red) ? 1 : 0;
        QVERIFY(red > 0);
    }

    // Nothing the commands read sees it.
    QCOMPARE(w.playList().count(), 0);
    QCOMPARE(rig.list()->model()->rowCount(), 0);
    QCOMPARE(w.playList().SelectedEntry(), -1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));
    QVERIFY(!rig.action("mnuPlay")->isEnabled());
    QVERIFY(!rig.action("mnuClear")->isEnabled());
}

void TestMainEmptyHint::hintTakesTheListsFont()
{
    QList<int> heights;
    for (const char *size : {"8", "16"}) {
        Rig rig;
        rig.settings.setKiro(QStringLiteral("Colour"), kYellow);
        rig.settings.setKiro(QStringLiteral("OtherColour"), kBlue);
        rig.settings.setKiro(QStringLiteral("FontSize"), QString::fromLatin1(size));
        rig.open();
        QVERIFY(rig.showAndActivate());
        heights.append(textBox(grabList(rig)).height());
    }
    QVERIFY2(heights.at(1) > heights.at(0) * 3 / 2,
             qPrintable(QStringLiteral("%1 then %2").arg(heights.at(0)).arg(heights.at(1))));
}

void TestMainEmptyHint::hintGoesWithTheFirstEntryAndComesBack()
{
    Rig rig;
    rig.settings.setKiro(QStringLiteral("Colour"), kYellow);
    rig.settings.setKiro(QStringLiteral("OtherColour"), kBlue);
    frmMain &w = rig.open();
    QVERIFY(rig.showAndActivate());
    PlayListView *list = view(rig);
    const auto hintInTheMiddle = [&] {
        const QImage shot = grabList(rig);
        return !textBox(shot, middle(shot)).isNull();
    };
    QVERIFY(hintInTheMiddle());

    rig.fileDialog.answers = {FakeFileDialog::choose(kThree[0])};
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(w.playList().paths(), QStringList{kThree[0]});
    QVERIFY(!list->emptyHintShown());
    QVERIFY(!hintInTheMiddle());

    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_C));
    QVERIFY(w.playList().isEmpty());
    QVERIFY(list->emptyHintShown());
    QVERIFY(hintInTheMiddle());
    QCOMPARE(w.windowTitle(), QStringLiteral("Tonvella - 0 files"));

    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.playList().count(), 1);
    QVERIFY(!list->emptyHintShown());
    QVERIFY(!hintInTheMiddle());

    // Removing the last entry.
    rig.list()->setFocus();
    QTest::keyClick(rig.list(), Qt::Key_Delete);
    QVERIFY(w.playList().isEmpty());
    QVERIFY(list->emptyHintShown());
    QVERIFY(hintInTheMiddle());
    QCOMPARE(w.playList().SelectedEntry(), -1);
}

QTEST_MAIN(TestMainEmptyHint)
#include "tst_mainemptyhint.moc"
