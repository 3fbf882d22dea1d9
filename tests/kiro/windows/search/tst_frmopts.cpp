/*
 * Drives the search dialog through its widgets, as a user would, and compares what it shows,
 * stores and reports with fixed expectations. Before each test function and each data row, init()
 * puts back fresh fakes for settings, folders, message boxes and the folder chooser. A test then
 * fills those fakes, calls open(), and reaches the child widgets by object name, so the stored
 * values have to be in place before the dialog opens. Pressing OK ends in a callback that records
 * the search state at that moment, which lets the tests check order as well as outcome. The last
 * test leaves the fakes aside and runs the history class on the real store.
 */
#include "fakes/fakefolderchooser.h"
#include "fakes/fakesettingskeys.h"
#include "fakes/fakesettingsstore.h"
#include "fakes/fakequellin.h"
#include "fakes/recordingmessageboxes.h"
#include "outside/settings/realsettingsstore.h"
#include "windows/search/frmopts.h"
#include "outside/settings/realsettingskeys.h"
#include "logic/search/searchstate.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QApplication>
#include <QScreen>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <memory>

using namespace kiro;
using kiro::test::FakeFolderChooser;
using kiro::test::FakeQuellin;
using kiro::test::FakeSettingsKeys;
using kiro::test::FakeSettingsStore;
using kiro::test::RecordingMessageBoxes;
using Answer = kiro::MessageBoxes::Answer;

// Lets Answer travel in a QVariant, which is how clearHistory_data() hands it to its test. The
// macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(kiro::MessageBoxes::Answer)

namespace {

// Section that holds the history: the count under "Recent amount" and the folders under Recent1,
// Recent2 and so on.
const QString kHistory = QStringLiteral("Kiro/RecentSearchLoc");
// The 19 extensions of rows 2 to 20, in row order. Row n holds entry n - 1, so row 11 is the tenth
// entry, *.mp3.
const QString kFirstTypes = QStringLiteral(
    "*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mp2;*.mp3;*.m3u;*.ra;*.rm;*.ram;*.rmm;"
    "*.asf;*.wm;*.wma;*.wmv");
// Adds the 11 extensions of rows 21 to 31. It is built from kFirstTypes at startup, so it must
// stay below it in the same source file.
const QString kAllTypes
    = kFirstTypes + QStringLiteral(";*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.mp4;*.m4b;*.wv;*.mka;*.webm");
// One "select all" row, 19 older types and 11 newer ones: 1 + 19 + 11 = 31. A new type changes
// this number and the lists above together.
constexpr int kRows = 31;

// Rows to toggle (1 to 31) with their new state, and stored history keys.
using Steps = QList<QPair<int, bool>>;
using Keys = QMap<QString, QString>;

// What the search state held when the dialog asked for a reload, copied at that moment so that
// later changes cannot hide a wrong order.
struct ReloadCall {
    QString exts;
    QString sdir;
    bool dialogVisible;
};

} // namespace

class TestFrmOpts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this by its name before each test function, and again before each row of a
    // data-driven one.
    void init();

    void firstUse();
    void typeRows();
    void everyRowShowsUncut();
    void altTGoesToThePathAfterTheChooser();
    void checkRules_data();
    void checkRules();
    void okRule_data();
    void okRule();
    void folderChooser_data();
    void folderChooser();
    void historyOnOpening_data();
    void historyOnOpening();
    void hugeCountOpensAtOnce();
    void okHistory_data();
    void okHistory();
    void okAfterCancelledQuestion();
    void clearHistory_data();
    void clearHistory();
    void cancelKeepsEverythingButThePath();
    void realKeysFollowTheRealStore();

private:
    // Returns a dialog that is already shown. The caller must store it in m_dialog, because the
    // lookup helpers below search there.
    std::unique_ptr<frmOpts> open();
    // The lookups go by object name and give null for a name that no longer exists, so renaming a
    // widget in the dialog breaks the tests here.
    QTreeWidget *types() const { return m_dialog->findChild<QTreeWidget *>(QStringLiteral("lvTypes")); }
    QComboBox *path() const { return m_dialog->findChild<QComboBox *>(QStringLiteral("txtDL")); }
    QPushButton *button(const char *name) const
    {
        return m_dialog->findChild<QPushButton *>(QLatin1String(name));
    }
    // Takes rows counted from 1, as the test data does, while the tree counts from 0: row 11 is
    // topLevelItem(10).
    void check(int row, bool on)
    {
        types()->topLevelItem(row - 1)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Replaces the text by selecting it and sending real key presses. With an empty string no key
    // is sent and the old text stays, so okRule() clears the field itself.
    void type(const QString &text)
    {
        path()->lineEdit()->selectAll();
        QTest::keyClicks(path()->lineEdit(), text);
    }
    // The drop-down entries in their displayed order. The text in the edit field is not among them
    // unless it is also an entry.
    QStringList historyItems() const
    {
        QStringList items;
        for (int i = 0; i < path()->count(); ++i)
            items.append(path()->itemText(i));
        return items;
    }

    // The dialog works on this object itself, so the tests read the result of OK from here.
    SearchState m_search;
    QList<ReloadCall> m_reloads;
    FakeQuellin m_quellin;
    FakeSettingsStore m_settings;
    // Held by pointer because it is tied to m_settings at construction and init() makes a new one
    // for each run.
    std::unique_ptr<FakeSettingsKeys> m_keys;
    RecordingMessageBoxes m_messages;
    FakeFolderChooser m_chooser;
    // Declared last so that it is destroyed first, while the fakes it was given still exist.
    std::unique_ptr<frmOpts> m_dialog;
};

void TestFrmOpts::init()
{
    // The old dialog goes first, before the objects it works with are replaced under it.
    m_dialog.reset();
    m_search = SearchState();
    // Values that no test enters, so a cancelled dialog can be shown to have left them alone.
    m_search.Exts = QStringLiteral("*.old");
    m_search.SDir = QStringLiteral("/old");
    m_reloads.clear();
    // The folders that count as existing. "/nowhere" and "/typed" are left out on purpose, and
    // "/music" and "/Music" are separate entries so that both spellings pass the check for OK.
    m_quellin.folders = {QDir::homePath(), QStringLiteral("/music"), QStringLiteral("/Music"),
                         QStringLiteral("/chosen")};
    m_settings = FakeSettingsStore();
    // Reads through to m_settings: keys that a test inserts after this point are seen by
    // childKeys() too.
    m_keys = std::make_unique<FakeSettingsKeys>(m_settings);
    m_messages = RecordingMessageBoxes();
    m_chooser = FakeFolderChooser();
}

std::unique_ptr<frmOpts> TestFrmOpts::open()
{
    // The callback reads m_search only when it is called, so it shows whether the dialog had
    // already written the new search. The test on m_dialog covers a call made before open() has
    // returned its first dialog.
    const SearchDialogContext context{
        m_search,
        [this] { m_reloads.append({m_search.Exts, m_search.SDir, m_dialog && m_dialog->isVisible()}); },
        m_quellin, m_settings, *m_keys, m_messages, m_chooser};
    auto dialog = std::make_unique<frmOpts>(context);
    dialog->show();
    return dialog;
}

// Runs the whole path once with nothing stored: opening, choosing a type, OK, and what is left
// behind in the search state and the settings.
void TestFrmOpts::firstUse()
{
    m_dialog = open();

    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Search"));
    // With no stored search path the home folder is offered, but it is only text in the field and
    // not yet a history entry.
    QCOMPARE(path()->currentText(), QDir::homePath());
    QCOMPARE(path()->count(), 0);
    QVERIFY(m_dialog->FTs().isEmpty());
    // The home folder exists, so it is the missing file type alone that keeps OK disabled.
    QVERIFY(!button("cmdOK")->isEnabled());
    QVERIFY(button("cmdOK")->isDefault());
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint));

    check(11, true);
    QCOMPARE(m_dialog->FTs(), QStringLiteral("*.mp3"));
    QVERIFY(button("cmdOK")->isEnabled());
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);

    // One reload, with the new values already in the search state and the dialog already hidden.
    // Hiding the dialog after the callback would fail the last of these checks.
    QCOMPARE(m_reloads.size(), 1);
    QCOMPARE(m_reloads[0].exts, QStringLiteral("*.mp3"));
    QCOMPARE(m_reloads[0].sdir, QDir::homePath());
    QVERIFY(!m_reloads[0].dialogVisible);
    QCOMPARE(m_search.Exts, QStringLiteral("*.mp3"));
    QCOMPARE(m_search.SDir, QDir::homePath());
    // The first folder starts the history at number 1 and is also remembered as the search path.
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent amount")), QStringLiteral("1"));
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent1")), QDir::homePath());
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), QDir::homePath());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
}

// Pins the rows, their order and the captions. The order matters beyond looks, since FTs() lists
// the extensions in row order.
void TestFrmOpts::typeRows()
{
    m_dialog = open();
    QTreeWidget *rows = types();

    QCOMPARE(rows->columnCount(), 2);
    QCOMPARE(rows->headerItem()->text(0), QStringLiteral("Type"));
    QCOMPARE(rows->headerItem()->text(1), QStringLiteral("Extension"));
    QCOMPARE(rows->topLevelItemCount(), kRows);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Select all types"));
    QCOMPARE(rows->topLevelItem(0)->text(1), QString());
    // Index 7 here is row 8 in the test data, the *.mid row.
    QCOMPARE(rows->topLevelItem(7)->text(0), QStringLiteral("Musical Instrument Digital Interface (MIDI)"));
    QCOMPARE(rows->topLevelItem(19)->text(0), QStringLiteral("Windows Media Audio file"));
    // The newer types follow the first twenty rows.
    const QStringList newer = {"FLAC", "Ogg Vorbis", "Ogg Vorbis", "Opus", "MPEG-4 Audio", "MPEG-4 Audio",
                               "MPEG-4 Audio", "MPEG-4 Audio", "WavPack", "Matroska Audio", "WebM"};
    for (int i = 0; i < newer.size(); ++i)
        QCOMPARE(rows->topLevelItem(20 + i)->text(0), newer.at(i));
    // Collects column 1 of rows 2 to 31. Row 1 is left out because it has no extension and would
    // put a stray separator at the front.
    QStringList extensions;
    for (int row = 0; row < kRows; ++row) {
        QCOMPARE(rows->topLevelItem(row)->checkState(0), Qt::Unchecked);
        if (row > 0)
            extensions.append(rows->topLevelItem(row)->text(1));
    }
    QCOMPARE(extensions.join(QLatin1Char(';')), kAllTypes);
    QCOMPARE(m_dialog->findChild<QGroupBox *>(QStringLiteral("fraTypes"))->title(), QStringLiteral("File Types"));
    // The ampersand makes T the shortcut letter, which altTGoesToThePathAfterTheChooser() relies
    // on.
    QCOMPARE(m_dialog->findChild<QGroupBox *>(QStringLiteral("fraDrvLttr"))->title(),
             QStringLiteral("Search Pa&th"));
    QCOMPARE(button("dirchoose")->text(), QStringLiteral("..."));
    QCOMPARE(button("cmdOK")->text(), QStringLiteral("&OK"));
    QCOMPARE(button("cmdCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(button("cmdCH")->text(), QStringLiteral("Clear &history"));
}

// Checks the layout with the fonts and style of the running platform, so it compares measured
// widths instead of fixed pixel numbers.
void TestFrmOpts::everyRowShowsUncut()
{
    m_dialog = open();
    // Sizes and the window frame are only settled once the window is on screen, so measuring has
    // to wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTreeWidget *rows = types();
    const QRect screen = m_dialog->screen()->availableGeometry();
    // The whole window fits the screen, its frame included.
    QVERIFY2(m_dialog->frameGeometry().height() <= screen.height(), qPrintable(QString::number(m_dialog->height())));
    QVERIFY(m_dialog->frameGeometry().width() <= screen.width());
    QVERIFY(screen.contains(m_dialog->geometry()));

    // Names whole: the type column holds the widest name with its check box.
    const QTreeWidgetItem *midi = rows->topLevelItem(7);
    QCOMPARE(midi->text(0), QStringLiteral("Musical Instrument Digital Interface (MIDI)"));
    // The least the column must hold is the text plus the check box. The comparison is strict
    // because the style adds some spacing around both.
    const int needed = rows->fontMetrics().horizontalAdvance(midi->text(0))
        + rows->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QVERIFY2(rows->columnWidth(0) > needed,
             qPrintable(QStringLiteral("%1 <= %2").arg(rows->columnWidth(0)).arg(needed)));
    // The extensions show whole beside the names, without a horizontal scroll bar.
    int extensionWidth = 0;
    for (int row = 0; row < kRows; ++row)
        extensionWidth = std::max(extensionWidth, rows->fontMetrics().horizontalAdvance(rows->topLevelItem(row)->text(1)));
    // What the type column leaves free in the viewport must exceed the widest extension. The
    // viewport excludes a vertical scroll bar, so this also holds when the list scrolls.
    QVERIFY2(rows->viewport()->width() - rows->columnWidth(0) > extensionWidth,
             qPrintable(QStringLiteral("viewport %1, type column %2, extensions %3, header %4")
                            .arg(rows->viewport()->width()).arg(rows->columnWidth(0)).arg(extensionWidth)
                            .arg(rows->header()->length())));
    QVERIFY2(!rows->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(rows->header()->length()).arg(rows->viewport()->width())
                .arg(rows->columnWidth(0)).arg(rows->columnWidth(1)).arg(rows->header()->minimumSectionSize()).arg(rows->width())));

    // Every row in view, unless the screen is too low for that: then the window is as
    // tall as the screen allows and the list scrolls.
    const QRect last = rows->visualItemRect(rows->topLevelItem(kRows - 1));
    // The list has not been scrolled, so if the last row lies wholly inside the viewport, the rows
    // above it do too.
    const bool allShown = rows->viewport()->rect().contains(last);
    const int titleBar = m_dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // If rows are cut off, the window must at least use the height available. On a screen 768 high
    // with a title bar of 24, it has to be 768 - 24 - 16 - 1 = 727 or more.
    QVERIFY2(allShown || m_dialog->height() >= screen.height() - titleBar - 2 * 8 - 1,
             qPrintable(QStringLiteral("last row at %1, window %2 high on a screen %3 high")
                            .arg(last.bottom()).arg(m_dialog->height()).arg(screen.height())));
    // The controls below the list still show, in their order.
    QVERIFY(button("cmdOK")->geometry().top() > m_dialog->findChild<QGroupBox *>(QStringLiteral("fraDrvLttr"))->geometry().bottom());
    // Button positions are relative to the parent widget, so the right edge is held against the
    // width of the dialog and not against a screen position.
    QVERIFY(button("cmdCH")->geometry().right() <= m_dialog->width());
}

// Using the folder chooser must not cost the path field its keyboard shortcut.
void TestFrmOpts::altTGoesToThePathAfterTheChooser()
{
    m_chooser.answer = QStringLiteral("/chosen");
    m_dialog = open();
    m_dialog->activateWindow();
    // Shortcuts and the focus widget depend on the window being active, so the key press below
    // would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    button("dirchoose")->setFocus();
    QTest::mouseClick(button("dirchoose"), Qt::LeftButton);
    QCOMPARE(path()->currentText(), QStringLiteral("/chosen"));
    // Moves the focus away from the path, so that finding it there afterwards can only come from
    // the shortcut.
    types()->setFocus();

    QTest::keyClick(m_dialog.get(), Qt::Key_T, Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    // The focus may rest on the combo box or on the edit field inside it. Either one lets the user
    // type the path.
    QVERIFY2(focus == path() || focus == path()->lineEdit(), focus ? focus->metaObject()->className() : "none");
}

// Each row gives the check box changes in the order they are made, the extensions that must
// result, and whether row 1 ends up checked.
void TestFrmOpts::checkRules_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("FTs");
    QTest::addColumn<bool>("row1");

    QTest::newRow("select all") << Steps{{1, true}} << kAllTypes << true;
    QTest::newRow("select all, then clear it") << Steps{{1, true}, {1, false}} << QString() << false;
    // Row 11 is checked before row 2, yet *.wav comes first, because the result follows the rows.
    QTest::newRow("row order, not click order") << Steps{{11, true}, {2, true}} << "*.wav;*.mp3" << false;
    // Clearing one type takes out just its extension and leaves row 1 checked, so the state of row
    // 1 does not tell whether all types are chosen.
    QTest::newRow("select all, then clear one row")
        << Steps{{1, true}, {11, false}} << QString(kAllTypes).remove(QStringLiteral("*.mp3;")) << true;
    // The steps for rows 2 to 31 are built by a lambda that is called on the spot. Checking all
    // thirty types gives the full list, but row 1 stays unchecked.
    QTest::newRow("every row by hand leaves row 1 alone")
        << [] {
               Steps steps;
               for (int row = 2; row <= kRows; ++row)
                   steps.append({row, true});
               return steps;
           }()
        << kAllTypes << false;
    // Row 5 was checked by hand before row 1 was switched on and off again. It ends up cleared as
    // well, since row 1 sets the types and does not restore their earlier state.
    QTest::newRow("select all overrides a cleared row")
        << Steps{{5, true}, {1, true}, {1, false}} << QString() << false;
    QTest::newRow("first and last row") << Steps{{kRows, true}, {2, true}} << "*.wav;*.webm" << false;
    // Rows 21, 11 and 23 are *.flac, *.mp3 and *.oga, and come out as 11, 21, 23.
    QTest::newRow("a newer type after an older one")
        << Steps{{21, true}, {11, true}, {23, true}} << "*.mp3;*.flac;*.oga" << false;
    QTest::newRow("the first twenty rows keep their extensions first")
        << Steps{{1, true}, {21, false}, {22, false}, {23, false}, {24, false}, {25, false}, {26, false},
                 {27, false}, {28, false}, {29, false}, {30, false}, {31, false}}
        << kFirstTypes << true;
}

void TestFrmOpts::checkRules()
{
    QFETCH(Steps, steps);
    QFETCH(QString, FTs);
    QFETCH(bool, row1);
    m_dialog = open();

    for (const auto &[row, on] : steps)
        check(row, on);

    QCOMPARE(m_dialog->FTs(), FTs);
    QCOMPARE(types()->topLevelItem(0)->checkState(0) == Qt::Checked, row1);
    // The path is still the home folder, which exists, so OK depends here on the types alone.
    QCOMPARE(button("cmdOK")->isEnabled(), !FTs.isEmpty());
}

// OK needs both an existing folder and at least one type. The rows break one condition at a time.
void TestFrmOpts::okRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("typeChecked");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("existing folder and a type") << "/music" << true << true;
    QTest::newRow("existing folder, no type") << "/music" << false << false;
    QTest::newRow("missing folder and a type") << "/nowhere" << true << false;
    QTest::newRow("empty path") << "" << true << false;
}

void TestFrmOpts::okRule()
{
    QFETCH(QString, typed);
    QFETCH(bool, typeChecked);
    QFETCH(bool, enabled);
    m_dialog = open();

    check(2, typeChecked);
    type(typed);
    // type() sends no keys for an empty string and would leave the home folder in the field.
    if (typed.isEmpty())
        path()->lineEdit()->clear();

    QCOMPARE(path()->currentText(), typed);
    QCOMPARE(button("cmdOK")->isEnabled(), enabled);
}

void TestFrmOpts::folderChooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("pathAfter");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("cancelled") << QString() << "/nowhere" << false;
    QTest::newRow("folder chosen") << "/chosen" << "/chosen" << true;
}

// Starts from a path that does not exist, so OK is disabled. Choosing a folder must therefore
// enable it again, while cancelling must leave both path and button as they were.
void TestFrmOpts::folderChooser()
{
    QFETCH(QString, answer);
    QFETCH(QString, pathAfter);
    QFETCH(bool, enabled);
    m_chooser.answer = answer;
    m_dialog = open();
    check(11, true);
    type(QStringLiteral("/nowhere"));

    QTest::mouseClick(button("dirchoose"), Qt::LeftButton);

    QCOMPARE(m_chooser.calls.size(), 1);
    // The chooser has to belong to this dialog, so that it opens above it.
    QCOMPARE(m_chooser.calls[0].owner.data(), m_dialog.get());
    QCOMPARE(m_chooser.calls[0].prompt, QStringLiteral("Choose a folder or drive to search:"));
    QCOMPARE(m_chooser.calls[0].root, 0);
    QCOMPARE(path()->currentText(), pathAfter);
    QCOMPARE(button("cmdOK")->isEnabled(), enabled);
}

// Each row gives the stored keys, the entries that must appear in the drop-down, and whether the
// stored section survives the opening.
void TestFrmOpts::historyOnOpening_data()
{
    QTest::addColumn<Keys>("stored");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("sectionKept");

    // The count is 3 but Recent2 is absent, and the gap is passed over. The entries are sorted by
    // text, so Recent3 with "/Alpha" comes before Recent1 with "/zeta".
    QTest::newRow("missing middle key, alphabetical")
        << Keys{{"Recent amount", "3"}, {"Recent1", "/zeta"}, {"Recent3", "/Alpha"}}
        << QStringList{"/Alpha", "/zeta"} << true;
    QTest::newRow("empty values skipped")
        << Keys{{"Recent amount", "2"}, {"Recent1", ""}, {"Recent2", "/b"}} << QStringList{"/b"} << true;
    QTest::newRow("keys beyond the count ignored")
        << Keys{{"Recent amount", "1"}, {"Recent1", "/a"}, {"Recent2", "/b"}} << QStringList{"/a"} << true;
    // A missing count acts like 1, so Recent1 is read and Recent2 is not.
    QTest::newRow("no count reads Recent1")
        << Keys{{"Recent1", "/a"}, {"Recent2", "/b"}} << QStringList{"/a"} << true;
    // Blanks around the number are accepted and 1.6 becomes 2, so both folders are listed.
    QTest::newRow("count rounded to nearest")
        << Keys{{"Recent amount", " 1.6 "}, {"Recent1", "/a"}, {"Recent2", "/b"}} << QStringList{"/a", "/b"}
        << true;
    // 2.5 becomes 2 and not 3, because a half goes to the even neighbour. That leaves Recent3 out.
    QTest::newRow("half rounds to even")
        << Keys{{"Recent amount", "2.5"}, {"Recent1", "/a"}, {"Recent2", "/b"}, {"Recent3", "/c"}}
        << QStringList{"/a", "/b"} << true;
    // Only the exact spelling counts: "Recent", then a plain number. Recent5 is the one key of the
    // five that fits.
    QTest::newRow("keys with leading zeros or signs are not history keys")
        << Keys{{"Recent amount", "5"}, {"Recent01", "/a"}, {"Recent+2", "/b"}, {"Recent 3", "/c"},
                {"recent4", "/d"}, {"Recent5", "/e"}}
        << QStringList{"/e"} << true;
    // A negative count is still a valid number, so nothing is listed but nothing is deleted
    // either.
    QTest::newRow("negative count shows nothing")
        << Keys{{"Recent amount", "-1"}, {"Recent1", "/a"}} << QStringList{} << true;
    QTest::newRow("same folder twice is listed twice")
        << Keys{{"Recent amount", "2"}, {"Recent1", "/a"}, {"Recent2", "/a"}} << QStringList{"/a", "/a"} << true;
    // A count that cannot be read as a number makes the dialog remove the whole section, Recent1
    // included.
    QTest::newRow("count not a number deletes the history")
        << Keys{{"Recent amount", "many"}, {"Recent1", "/a"}} << QStringList{} << false;
    QTest::newRow("empty count deletes the history")
        << Keys{{"Recent amount", ""}, {"Recent1", "/a"}} << QStringList{} << false;
    // 99999999999 is above 2147483647, the largest signed 32-bit number, and is treated like a
    // count that is not a number.
    QTest::newRow("count beyond 32 bits deletes the history")
        << Keys{{"Recent amount", "99999999999"}, {"Recent1", "/a"}} << QStringList{} << false;
}

void TestFrmOpts::historyOnOpening()
{
    QFETCH(Keys, stored);
    QFETCH(QStringList, items);
    QFETCH(bool, sectionKept);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        m_settings.values.insert({kHistory, it.key()}, it.value());
    m_settings.setKiro(QStringLiteral("SearchPath"), QStringLiteral("/music"));

    m_dialog = open();

    QCOMPARE(historyItems(), items);
    QCOMPARE(path()->currentText(), QStringLiteral("/music"));
    // Counts the keys left in the section: all that were stored, or none after a deletion.
    QCOMPARE(m_keys->childKeys(kHistory).size(), sectionKept ? stored.size() : 0);
    QCOMPARE(types()->topLevelItemCount(), kRows);
    QVERIFY(!button("cmdOK")->isEnabled());
    // The search path lives outside the history section, so it outlasts the deletion of that
    // section.
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), QStringLiteral("/music"));
}

// The history must be read from the keys that exist. Trying each number up to the stored count
// would take two billion lookups here.
void TestFrmOpts::hugeCountOpensAtOnce()
{
    m_settings.values.insert({kHistory, QStringLiteral("Recent amount")}, QStringLiteral("2000000000"));
    m_settings.values.insert({kHistory, QStringLiteral("Recent1")}, QStringLiteral("/one"));
    // The number 1999999999 lies within the count and 2000000001 just beyond it, so "/late" is
    // listed and "/beyond" is not.
    m_settings.values.insert({kHistory, QStringLiteral("Recent1999999999")}, QStringLiteral("/late"));
    m_settings.values.insert({kHistory, QStringLiteral("Recent2000000001")}, QStringLiteral("/beyond"));

    QElapsedTimer clock;
    clock.start();
    m_dialog = open();

    QVERIFY2(clock.elapsed() < 2000, "opening must not count to the stored number");
    QCOMPARE(historyItems(), (QStringList{"/late", "/one"}));

    // A new folder gets the next number after the stored count.
    check(11, true);
    type(QStringLiteral("/music"));
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // The new number is the count plus one, which still fits in 32 bits. Its key already held the
    // unlisted "/beyond", and that value is overwritten.
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent amount")), QStringLiteral("2000000001"));
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent2000000001")), QStringLiteral("/music"));
}

// Folders are compared with regard to case. "/music" is already Recent1 and leaves the count at 2,
// while "/Music" becomes Recent3.
void TestFrmOpts::okHistory_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("newKey"); // "" when no key is added
    QTest::addColumn<bool>("picked");    // taken from the drop-down instead of typed

    QTest::newRow("same path, same case adds nothing") << "/music" << "2" << "" << false;
    QTest::newRow("picked from the history") << "/music" << "2" << "" << true;
    QTest::newRow("same path in other case is new") << "/Music" << "3" << "Recent3" << false;
}

void TestFrmOpts::okHistory()
{
    QFETCH(QString, typed);
    QFETCH(QString, amount);
    QFETCH(QString, newKey);
    QFETCH(bool, picked);
    m_settings.values.insert({kHistory, QStringLiteral("Recent amount")}, QStringLiteral("2"));
    m_settings.values.insert({kHistory, QStringLiteral("Recent1")}, QStringLiteral("/music"));
    m_settings.values.insert({kHistory, QStringLiteral("Recent2")}, QStringLiteral("/other"));
    m_dialog = open();

    // Starts from a missing folder with two types checked, so OK is disabled until the next step,
    // whether picking or typing, supplies a valid path.
    type(QStringLiteral("/nowhere"));
    check(2, true);
    check(11, true);
    QVERIFY(!button("cmdOK")->isEnabled());
    if (picked)
        path()->setCurrentIndex(path()->findText(typed));
    else
        type(typed);
    QVERIFY(button("cmdOK")->isEnabled());
    // Forgets the writes made so far, so that the last entry checked below comes from OK.
    m_settings.writes.clear();
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);

    QCOMPARE(m_search.Exts, QStringLiteral("*.wav;*.mp3"));
    QCOMPARE(m_search.SDir, typed);
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent amount")), amount);
    if (!newKey.isEmpty())
        QCOMPARE(m_settings.GetSetting(kHistory, newKey), typed);
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent1")), QStringLiteral("/music"));
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), typed);
    // The search path is the last thing written, after any change to the history.
    QCOMPARE(m_settings.writes.last(), QStringLiteral("Kiro/SearchPath=") + typed);
}

// The fake callback only records the call, so everything checked here is the dialog's own work and
// does not depend on how the search went.
void TestFrmOpts::okAfterCancelledQuestion()
{
    // Whatever the search run does (here: nothing, as after Cancel at its question),
    // the dialog records the folder and the new search state stays.
    m_dialog = open();
    // Row 8 is *.mid.
    check(8, true);
    type(QStringLiteral("/music"));

    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);

    QCOMPARE(m_reloads.size(), 1);
    QCOMPARE(m_search.Exts, QStringLiteral("*.mid"));
    QCOMPARE(m_search.SDir, QStringLiteral("/music"));
    QCOMPARE(m_settings.GetSetting(kHistory, QStringLiteral("Recent1")), QStringLiteral("/music"));
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), QStringLiteral("/music"));
}

void TestFrmOpts::clearHistory_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("Yes") << Answer::Yes << true;
    QTest::newRow("No") << Answer::No << false;
}

// Clears the history, or declines to, then cancels and opens again, so that both the immediate
// effect and the remembered one are checked.
void TestFrmOpts::clearHistory()
{
    QFETCH(Answer, answer);
    QFETCH(bool, cleared);
    m_settings.values.insert({kHistory, QStringLiteral("Recent amount")}, QStringLiteral("1"));
    m_settings.values.insert({kHistory, QStringLiteral("Recent1")}, QStringLiteral("/music"));
    m_settings.setKiro(QStringLiteral("SearchPath"), QStringLiteral("/music"));
    // One prepared answer for the one question expected. The number of boxes is checked below.
    m_messages.answers = {answer};
    m_dialog = open();
    check(11, true);
    QVERIFY(button("cmdOK")->isEnabled());

    QTest::mouseClick(button("cmdCH"), Qt::LeftButton);

    QCOMPARE(m_messages.boxes.size(), 1);
    QCOMPARE(m_messages.boxes[0].title, QStringLiteral("Clear History"));
    QCOMPARE(m_messages.boxes[0].text, QStringLiteral("Are you sure you want to clear the history?"));
    QCOMPARE(m_messages.boxes[0].buttons, MessageBoxes::Buttons::YesNo);
    QCOMPARE(m_messages.boxes[0].icon, MessageBoxes::Icon::Question);
    QCOMPARE(m_settings.HasSetting(kHistory, QStringLiteral("Recent1")), !cleared);
    QCOMPARE(m_settings.HasSetting(kHistory, QStringLiteral("Recent amount")), !cleared);
    QCOMPARE(path()->count(), cleared ? 0 : 1);
    QCOMPARE(path()->currentText(), cleared ? QString() : QStringLiteral("/music"));
    // The *.mp3 row is still checked, so after clearing it is the empty path that disables OK.
    QCOMPARE(button("cmdOK")->isEnabled(), !cleared);

    // Then Cancel: the empty path is remembered, so the next opening shows it.
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), cleared ? QString() : QStringLiteral("/music"));
    QVERIFY(m_reloads.isEmpty());

    // The new dialog is built before the old one is destroyed by this assignment. An empty path
    // that was stored stays empty, unlike firstUse(), where no path was stored and the home folder
    // appears.
    m_dialog = open();
    QCOMPARE(path()->currentText(), cleared ? QString() : QStringLiteral("/music"));
    QCOMPARE(path()->count(), cleared ? 0 : 1);
}

// Cancel drops the chosen types and leaves search and history alone, but it does store the path
// field.
void TestFrmOpts::cancelKeepsEverythingButThePath()
{
    m_dialog = open();
    check(1, true);
    type(QStringLiteral("/typed"));

    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);

    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_reloads.isEmpty());
    QCOMPARE(m_search.Exts, QStringLiteral("*.old"));
    QCOMPARE(m_search.SDir, QStringLiteral("/old"));
    // The path is stored as typed, even though "/typed" is not among the existing folders and OK
    // would have been disabled.
    QCOMPARE(m_settings.kiro(QStringLiteral("SearchPath")), QStringLiteral("/typed"));
    QVERIFY(!m_settings.HasSetting(kHistory, QStringLiteral("Recent amount")));
}

// Checks that the real key listing sees what the real store writes, which the fakes cannot show.
// It changes the persistent settings: the history is emptied and the search path is left at
// "/two".
void TestFrmOpts::realKeysFollowTheRealStore()
{
    RealSettingsStore store;
    const RealSettingsKeys keys;
    // Removes keys left by an earlier run, which would otherwise upset the exact comparisons
    // below.
    store.DeleteSetting(kHistory);
    QVERIFY(keys.childKeys(kHistory).isEmpty());

    store.SaveSetting(kHistory, QStringLiteral("Recent amount"), QStringLiteral("2"));
    store.SaveSetting(kHistory, QStringLiteral("Recent2"), QStringLiteral("/two"));
    store.SaveSetting(QStringLiteral("Kiro"), QStringLiteral("SearchPath"), QStringLiteral("/two"));
    QStringList found = keys.childKeys(kHistory);
    // Sorted so that the comparison does not depend on the order in which the keys are listed.
    found.sort();
    QCOMPARE(found, (QStringList{"Recent amount", "Recent2"}));

    SearchHistory history(store, keys);
    // Recent1 is missing on purpose, so the real store has to cope with a gap as well.
    QCOMPARE(history.load(), QStringList{"/two"});
    QVERIFY(history.add(QStringLiteral("/three")));
    // The new folder gets number 3 and load() returns it last. That is number order, not
    // alphabetical order, so the sorting seen in the drop-down is not done by load().
    QCOMPARE(history.load(), (QStringList{"/two", "/three"}));

    history.clear();
    QVERIFY(keys.childKeys(kHistory).isEmpty());
    // Clearing the history must not reach the search path, which is a key of the parent section.
    QCOMPARE(history.searchPath(), QStringLiteral("/two"));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFrmOpts)
#include "tst_frmopts.moc"
