// Pellworth.ini damaged in every key the player reads, read through the real settings
// store by the main window built as the program builds it (mainwindow/realoutside.h).
// The window must start where and as large as at a first start, with the list's look of
// a first start; the search, font and background windows must open on the damage; a
// search confirmed in the search dialog must not let a damaged count overwrite the
// history; and closing must leave a file in which what the program wrote is sane and
// every other value is as it was.

#include "windows/appearance/fontdialog.h"
#include "windows/appearance/frmbc.h"
#include "windows/appearance/listlook.h"
#include "windows/mainwindow/frmmain.h"
#include "windows/mainwindow/mainwindowrig.h"
#include "app/realoutside.h"
#include "windows/search/frmopts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kiro;
using namespace kiro::test;

#if defined(__SANITIZE_ADDRESS__)
// QSettings reads "@Variant(...)" values through QDataStream, which in Qt 6.4 reserves
// room for as many entries as a stored list claims before reading any: a damaged list
// asks for 64 GB. The system refuses that and Qt carries on; the sanitizer would end the
// test instead, so it is told to refuse the request the same way. Options given in the
// environment still apply on top of this one.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Every key the program reads. "Recent amount" and the history folders "Recent<n>" are
// in Kiro/RecentSearchLoc, the rest in Kiro. Each row of the table damages all of them
// but the history folders Recent1 and Recent7, which stay sound.
const QByteArrayList kKiroKeys{
    "FontName",    "FontSize",   "FontBold", "FontItalic", "FontStrikethru", "FontUnderline", "Colour",
    "OtherColour", "BackColour", "BackgroundPicture", "TilePicture", "Show", "SearchPath",
};
const QByteArrayList kHistoryKeys{"Recent%20amount", "Recent2"};

const QString kHistory = QStringLiteral("Kiro/RecentSearchLoc/");

using Values = QMap<QByteArray, QByteArray>;

// What QSettings makes of a file, each value as the store hands it out.
using Snapshot = QMap<QString, QString>;

QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Reads a copy, so that nothing QSettings keeps of the original in this process answers.
Snapshot snapshotOf(const QString &path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    if (!QFile::copy(path, copy))
        return {};
    QSettings settings(copy, QSettings::IniFormat);
    Snapshot snapshot;
    for (const QString &key : settings.allKeys())
        snapshot.insert(key, asText(settings.value(key)));
    return snapshot;
}

// A settings file: `junk` lines, the keys the program reads holding `values`, and keys
// that must survive: sound history folders, placement keys this program has never read
// (a placement taken from them would show) and another section.
QByteArray settingsFile(const QByteArray &junk, const Values &values)
{
    QByteArray text = junk + "\n[Kiro]\n";
    for (const QByteArray &key : kKiroKeys)
        text += key + '=' + values.value(key) + '\n';
    text += "Left=-2147483649\nTop=99999999\nWidth=2000000000\nHeight=-5\nRepeat=maybe\n";
    text += "\n[Kiro/RecentSearchLoc]\nRecent1=%1\nRecent7=/srv/music\n";
    for (const QByteArray &key : kHistoryKeys)
        text += key + '=' + values.value(key) + '\n';
    text += "\n[Elsewhere]\nKept=yes\nNumber=42\n";
    return text;
}

// A folder for one start: "folder.png" is a folder, "text.png" a file that is no picture.
bool prepareFolder(const QTemporaryDir &folder)
{
    QFile text(folder.filePath(QStringLiteral("text.png")));
    return folder.isValid() && QDir(folder.path()).mkdir(QStringLiteral("folder.png"))
        && text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0;
}

// True when a line edit shows `stored`, as far as it holds text.
bool showsStored(const QString &stored, const QString &shown)
{
    return shown == QStringView(stored).left(QLineEdit().maxLength());
}

// What one start showed.
struct Seen {
    QRect geometry;
    QRect frame;
    QRect screen;
    QFont font;
    QColor text;
    QColor base;
    int lineHeight = 0;
    bool pictureShown = false;
    bool tiled = false;
    bool show2 = false;
    QStringList history;
    QString searchPath;
    bool okAtOpening = true;
    bool fontDialog = false;
    int colourRow = -1;
    bool tileChecked = true;
    QString picturePath;
    bool okForFolder = false;
};

} // namespace

class TestDamagedSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void damagedEverywhere_data();
    void damagedEverywhere();

private:
    // Starts the window over the real outside world on the settings in `folder` and
    // looks at it; opens the search dialog, the font dialog and the background window
    // and cancels or closes each; searches `okFolder` through the search dialog; closes
    // the window. False when a window did not come up or the main window stayed open.
    static bool run(const QString &folder, const QString &okFolder, Seen *seen);

    Seen m_fresh;
};

bool TestDamagedSettings::run(const QString &folder, const QString &okFolder, Seen *seen)
{
    // The store reads its file once, when it is built, and QSettings shares what it read
    // among its objects for one path until the file's size or time changes. Each start
    // has a settings folder of its own, set before the store exists, so that the store
    // reads this start's file and nothing an earlier start left.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);

    RealOutside outside;
    frmMain window(outside.context({}, false));
    outside.adopt(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.processStartupFile();

    seen->geometry = window.geometry();
    seen->frame = window.frameGeometry();
    seen->screen = window.screen()->availableGeometry();
    auto *list = window.findChild<QListView *>(QStringLiteral("LV"));
    auto *look = list->findChild<ListLook *>();
    seen->font = list->font();
    seen->text = look->textColour();
    seen->base = look->backColour();
    seen->lineHeight = QFontMetrics(list->font()).height();
    seen->pictureShown = !look->picture().isNull();
    seen->tiled = look->tiled();
    seen->show2 = window.findChild<QAction *>(QStringLiteral("mnuShow2"))->isChecked();

    bool up = false;
    whenModal<frmOpts>(
        [seen](frmOpts *dialog) {
            auto *path = dialog->findChild<QComboBox *>(QStringLiteral("txtDL"));
            for (int i = 0; i < path->count(); ++i)
                seen->history.append(path->itemText(i));
            seen->searchPath = path->currentText();
            seen->okAtOpening = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->isEnabled();
            dialog->reject();
        },
        &up);
    window.findChild<QAction *>(QStringLiteral("mnuSearch"))->trigger();
    if (!up)
        return false;

    whenModal<FontDialog>([](FontDialog *dialog) { dialog->reject(); }, &seen->fontDialog);
    window.findChild<QAction *>(QStringLiteral("mnuFont"))->trigger();

    window.findChild<QAction *>(QStringLiteral("mnuBackground"))->trigger();
    auto *background = window.findChild<frmBC *>();
    if (!background)
        return false;
    seen->colourRow = background->lstColours->currentRow();
    seen->tileChecked = background->chkTile->isChecked();
    seen->picturePath = background->txtPicture->text();
    background->Clse->click();

    whenModal<frmOpts>(
        [seen, okFolder](frmOpts *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("txtDL"))->setEditText(okFolder);
            dialog->findChild<QTreeWidget *>(QStringLiteral("lvTypes"))->topLevelItem(1)->setCheckState(0, Qt::Checked);
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            seen->okForFolder = ok->isEnabled();
            ok->click();
        },
        &up);
    window.findChild<QAction *>(QStringLiteral("mnuSearch"))->trigger();
    if (!up)
        return false;

    window.close();
    return !window.isVisible();
}

void TestDamagedSettings::initTestCase()
{
    // A first start, without a settings file, is what damage falls back to.
    QTemporaryDir folder;
    QVERIFY(prepareFolder(folder));
    QVERIFY(run(folder.path(), folder.filePath(QStringLiteral("folder.png")), &m_fresh));
    QVERIFY(m_fresh.screen.contains(m_fresh.frame));
    QVERIFY(m_fresh.lineHeight > 0);
}

void TestDamagedSettings::damagedEverywhere_data()
{
    QTest::addColumn<QByteArray>("junk");
    QTest::addColumn<Values>("values");
    // Whether the keys that take any non-zero number as "on" read the row's number so:
    // the font style keys, and TilePicture at start (the background window takes only
    // 0 and 1).
    QTest::addColumn<bool>("onFromNumber");
    // The history keys whose folders the search dialog offers.
    QTest::addColumn<QStringList>("offered");
    // False when the count is no number, which deletes the history when the dialog opens.
    QTest::addColumn<bool>("historyKept");
    // The key under which the search dialog's OK files a new folder; empty for none.
    QTest::addColumn<QString>("newKey");

    // Every key holding `rest`, but for the given ones.
    const auto values = [](const QByteArray &rest, std::initializer_list<std::pair<const char *, QByteArray>> given) {
        Values all;
        for (const QByteArray &key : kKiroKeys + kHistoryKeys)
            all.insert(key, rest);
        for (const auto &[key, value] : given)
            all.insert(key, value);
        return all;
    };
    const QByteArray longText(100 * 1024, 'x');
    const QByteArray longNumber = '1' + QByteArray(100 * 1024, '0');

    QTest::newRow("text where numbers and colours belong")
        << QByteArray()
        << values("yes", {{"FontName", "12"}, {"FontSize", "twelve"}, {"Colour", "red"}, {"OtherColour", "#00ff00"},
                          {"BackColour", "Navy"}, {"BackgroundPicture", "%1/folder.png"}, {"Show", "full"},
                          {"SearchPath", "12"}, {"Recent%20amount", "many"}, {"Recent2", "3"}})
        << false << QStringList() << false << "Recent1";
    QTest::newRow("negative numbers")
        << QByteArray()
        << values("-1", {{"FontSize", "-12"}, {"OtherColour", "-0.5"}, {"BackgroundPicture", "%1/missing.png"}})
        << true << QStringList() << true << "";
    QTest::newRow("numbers too large for their key")
        << QByteArray()
        << values("2000000000", {{"FontSize", "2049"}, {"Colour", "16777216"}, {"BackColour", "17"},
                                 {"BackgroundPicture", "%1/text.png"}, {"Show", "5"}, {"SearchPath", "%1/missing"}})
        << true << QStringList{"Recent1", "Recent2", "Recent7"} << true << "Recent2000000001";
    QTest::newRow("numbers beyond 32 bits and doubles")
        << QByteArray()
        << values("-2147483649", {{"FontSize", "1e308"}, {"Colour", "2147483648"}, {"OtherColour", "1e308"},
                                  {"BackgroundPicture", "/dev/zero"}, {"SearchPath", "/dev/zero"}})
        << true << QStringList() << false << "Recent1";
    QTest::newRow("numbers too small to show")
        << QByteArray()
        << values("4.9e-324", {{"FontSize", "1e-300"}, {"Colour", "0.5"}, {"BackgroundPicture", "%1/text.png"},
                               {"Show", "2.5"}, {"Recent%20amount", "2.4"}})
        << true << QStringList{"Recent1", "Recent2"} << true << "Recent3";
    QTest::newRow("not a number")
        << QByteArray() << values("nan", {{"FontName", "NaN"}, {"Recent%20amount", "NaN"}})
        << false << QStringList() << false << "Recent1";
    QTest::newRow("infinities")
        << QByteArray() << values("inf", {{"FontSize", "-inf"}, {"Show", "-inf"}})
        << false << QStringList() << false << "Recent1";
    QTest::newRow("empty values") << QByteArray() << values("", {}) << false << QStringList() << false << "Recent1";
    QTest::newRow("blank values")
        << QByteArray() << values("   ", {{"Recent%20amount", " \t "}}) << false << QStringList() << false << "Recent1";
    QTest::newRow("100 KB values")
        << QByteArray()
        << values(longNumber, {{"FontName", longText}, {"BackgroundPicture", "%1/" + longText + ".png"},
                               {"SearchPath", "%1/" + longText}, {"Recent2", longText}})
        << false << QStringList() << false << "Recent1";
    QTest::newRow("control characters and broken UTF-8")
        << QByteArray()
        << values("\x01\x02\xff", {{"FontName", "\xff\xfe" "Deja\x01Vu\x7f"}, {"FontSize", "1\x01" "2"},
                                   {"Colour", "\x1b[31m"}, {"BackgroundPicture", "%1/\x01\xff\xfe.png"},
                                   {"SearchPath", "%1/\x02\xc3\x28"}, {"Recent%20amount", "\t2.5\t"},
                                   {"Recent2", "/m\x01u\xe2\x82sic"}})
        << false << QStringList{"Recent1", "Recent2"} << true << "Recent4";
    // QSettings turns "@Type(...)" into other types: a font out of junk, a rectangle, a
    // list claiming two thousand million entries, a count that is a number, not text.
    QTest::newRow("values QSettings reads as other types")
        << QByteArray()
        << values("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)",
                  {{"FontName", "@Variant(\\0\\0\\0@\\xff\\xff\\xff\\xff\\xff\\xff)"}, {"FontSize", "@Rect(1 2 3 4)"},
                   {"Colour", "@ByteArray(\\xff\\0)"}, {"Show", "@Invalid()"}, {"SearchPath", "a, b, c"},
                   {"Recent%20amount", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)"}})
        << false << QStringList{"Recent1"} << true << "Recent4";
    // Binary junk, a section that is never closed, lines without "=", and a count whose
    // line break starts a section of its own, which takes Recent2 away from the history.
    QTest::newRow("lines that are no INI")
        << QByteArrayLiteral("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xff\n[section\n=\n==\n[]\n\\\nno equals sign\n[Kiro\n")
        << values(QByteArrayLiteral("\x00\xff junk"), {{"Recent%20amount", "1\n[broken"}})
        << false << QStringList{"Recent1"} << true << "Recent2";
}

void TestDamagedSettings::damagedEverywhere()
{
    QFETCH(QByteArray, junk);
    QFETCH(Values, values);
    QFETCH(bool, onFromNumber);
    QFETCH(QStringList, offered);
    QFETCH(bool, historyKept);
    QFETCH(QString, newKey);

    QTemporaryDir folder;
    QVERIFY(prepareFolder(folder));
    const QString ini = folder.filePath(QStringLiteral("Pellworth.ini"));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray content = settingsFile(junk, values).replace("%1", QFile::encodeName(folder.path()));
        QCOMPARE(file.write(content), content.size());
    }
    const Snapshot before = snapshotOf(ini);
    QCOMPARE(before.value(QStringLiteral("Elsewhere/Kept")), QStringLiteral("yes"));
    const QString okFolder = folder.filePath(QStringLiteral("folder.png"));

    Seen seen;
    QVERIFY(run(folder.path(), okFolder, &seen));

    // Placed and sized as at a first start, whole on the screen.
    QCOMPARE(seen.geometry, m_fresh.geometry);
    QVERIFY(seen.screen.contains(seen.frame));

    // The list looks as at a first start: the design size, lines of that height, the
    // style's colours, no picture, the folder-and-file display.
    QCOMPARE(seen.font.pointSizeF(), m_fresh.font.pointSizeF());
    QVERIFY2(seen.lineHeight > m_fresh.lineHeight / 2 && seen.lineHeight < m_fresh.lineHeight * 2,
             qPrintable(QString::number(seen.lineHeight)));
    QVERIFY(!QFontInfo(seen.font).family().isEmpty());
    for (const bool style : {seen.font.bold(), seen.font.italic(), seen.font.strikeOut(), seen.font.underline()})
        QCOMPARE(style, onFromNumber);
    QCOMPARE(seen.text, m_fresh.text);
    QCOMPARE(seen.base, m_fresh.base);
    QVERIFY(!seen.pictureShown);
    QCOMPARE(seen.tiled, onFromNumber);
    QVERIFY(seen.show2);

    // The search dialog offers the sound folders the count allows and the stored path,
    // which names no folder to search; the font dialog comes up; the background window,
    // finding no colour row it can use, starts on Black, unticked, with the stored path.
    QStringList folders;
    for (const QString &key : offered)
        folders.append(before.value(kHistory + key));
    QCOMPARE(QSet<QString>(seen.history.cbegin(), seen.history.cend()),
             QSet<QString>(folders.cbegin(), folders.cend()));
    QCOMPARE(seen.history.size(), folders.size());
    QVERIFY2(showsStored(before.value(QStringLiteral("Kiro/SearchPath")), seen.searchPath),
             qPrintable(seen.searchPath.left(80)));
    QVERIFY(!seen.okAtOpening);
    QVERIFY(seen.fontDialog);
    QCOMPARE(seen.colourRow, 0);
    QVERIFY(!seen.tileChecked);
    QVERIFY2(showsStored(before.value(QStringLiteral("Kiro/BackgroundPicture")), seen.picturePath),
             qPrintable(seen.picturePath.left(80)));
    QVERIFY(seen.okForFolder);

    // What the program wrote is sane, and every other value is as it was.
    Snapshot expected = before;
    if (!historyKept) {
        for (const QString &key : before.keys())
            if (key.startsWith(kHistory))
                expected.remove(key);
    }
    if (!newKey.isEmpty()) {
        expected.insert(kHistory + QStringLiteral("Recent amount"), newKey.sliced(6));
        expected.insert(kHistory + newKey, okFolder);
    }
    expected.insert(QStringLiteral("Kiro/Show"), QStringLiteral("2"));
    expected.insert(QStringLiteral("Kiro/BackColour"), QStringLiteral("0"));
    expected.insert(QStringLiteral("Kiro/OtherColour"), QStringLiteral("0"));
    expected.insert(QStringLiteral("Kiro/TilePicture"), QStringLiteral("0"));
    expected.insert(QStringLiteral("Kiro/BackgroundPicture"), seen.picturePath);
    expected.insert(QStringLiteral("Kiro/SearchPath"), okFolder);
    const Snapshot after = snapshotOf(ini);
    QCOMPARE(after.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QLatin1Char('=') + after.value(it.key()).left(80)));
}

QTEST_MAIN(TestDamagedSettings)
#include "tst_damagedsettings.moc"
