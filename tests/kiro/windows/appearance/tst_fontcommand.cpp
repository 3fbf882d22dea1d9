/*
 * Drives runFontCommand with a real FontDialog and ListLook, while fakes stand in for the colour
 * chooser and the settings store. init builds and primes a new dialog before each test and each
 * data row. The command returns only when the dialog is closed, so the tests first queue their
 * clicks with whenShown, and these run inside the dialog's own event loop. Afterwards the tests
 * compare the list's look, the recorded writes and what the dialog still holds.
 */
#include "windows/appearance/colourvalue.h"
#include "windows/appearance/fontcommand.h"
#include "windows/appearance/fontdialog.h"
#include "logic/appearance/listappearance.h"
#include "windows/appearance/listlook.h"
#include "fakes/fakecolourchooser.h"
#include "fakes/fakesettingsstore.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kiro;
using kiro::test::FakeColourChooser;
using kiro::test::FakeSettingsStore;

namespace {

// Runs `step` on the dialog once it is showing modally.
void whenShown(FontDialog &dialog, std::function<void()> step)
{
    // Must be queued before the command that opens the dialog, as the timer fires only once an
    // event loop runs. With the dialog as context, the step is dropped if the dialog is destroyed
    // first. Steps may capture a test's locals by reference because the command returns before
    // those go out of scope.
    QTimer::singleShot(0, &dialog, [&dialog, step = std::move(step)] {
        QTRY_VERIFY(dialog.isVisible());
        step();
    });
}

// Mind the order of the four flags: strike-out comes before underline, so (true, true, false,
// true) is bold, italic and underlined.
QFont font(const QString &family, double size, bool bold, bool italic, bool strikeOut, bool underline)
{
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStrikeOut(strikeOut);
    f.setUnderline(underline);
    return f;
}

} // namespace

class TestFontCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void primingTakesTheListsLook();
    void okAppliesAndSaves_data();
    void okAppliesAndSaves();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void colourButtonAsksTheChooser();
    void fractionalSizeLeftAloneIsKept();
    void savedLookShowsAtNextStart();

private:
    std::unique_ptr<QListView> m_view;
    ListLook *m_look = nullptr;
    FakeSettingsStore m_store;
    FakeColourChooser m_colours;
    // Declared after m_colours, which it keeps using, and therefore destroyed before it.
    std::unique_ptr<FontDialog> m_dialog;
};

void TestFontCommand::init()
{
    m_view = std::make_unique<QListView>();
    m_look = new ListLook(m_view.get());
    m_look->apply(ListAppearance{});
    // The fakes are overwritten in place, which clears earlier answers and recorded writes but
    // leaves their addresses unchanged.
    m_store = FakeSettingsStore();
    m_colours = FakeColourChooser();
    m_dialog = std::make_unique<FontDialog>(m_colours);
    primeFontDialog(*m_dialog, *m_look);
}

void TestFontCommand::primingTakesTheListsLook()
{
    // The look changes after init has primed the dialog, so it has to be primed again. Strike-out
    // alone is off, which would reveal a mix-up with another flag.
    m_look->setFont(font("DejaVu Serif", 14, true, true, false, true));
    m_look->setTextColour(QColor(0, 128, 0));
    primeFontDialog(*m_dialog, *m_look);
    const QFont primed = m_dialog->currentFont();
    QCOMPARE(primed.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(primed.pointSizeF(), 14.0);
    QVERIFY(primed.bold());
    QVERIFY(primed.italic());
    QVERIFY(primed.underline());
    QVERIFY(!primed.strikeOut());
    QCOMPARE(m_dialog->colour(), QColor(0, 128, 0));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Font"));
}

void TestFontCommand::okAppliesAndSaves_data()
{
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QColor>("colour");
    // The expected writes are in the order they must be made. Colours are stored with red in the
    // lowest byte: pure red is 255, pure blue is 255 * 65536 = 16711680.
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("bold and red")
        << font("DejaVu Sans", 8, true, false, false, false) << QColor(255, 0, 0)
        << QStringList{"Kiro/FontBold=True", "Kiro/FontItalic=False", "Kiro/FontName=DejaVu Sans", "Kiro/FontSize=8",
                       "Kiro/FontStrikethru=False", "Kiro/FontUnderline=False", "Kiro/Colour=255"};
    QTest::newRow("every effect, blue")
        << font("DejaVu Serif", 14, false, true, true, true) << QColor(0, 0, 255)
        << QStringList{"Kiro/FontBold=False", "Kiro/FontItalic=True", "Kiro/FontName=DejaVu Serif", "Kiro/FontSize=14",
                       "Kiro/FontStrikethru=True", "Kiro/FontUnderline=True", "Kiro/Colour=16711680"};
}

void TestFontCommand::okAppliesAndSaves()
{
    QFETCH(QFont, chosen);
    QFETCH(QColor, colour);
    m_colours.answer = colour;
    // OK comes last because it closes the dialog; the click on the colour button takes its result
    // from m_colours.answer.
    whenShown(*m_dialog, [&] {
        m_dialog->fontChooser()->setCurrentFont(chosen);
        m_dialog->colourButton()->click();
        m_dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });

    QVERIFY(runFontCommand(*m_dialog, *m_look, m_store));

    const QFont shown = m_look->font();
    QCOMPARE(shown.family(), chosen.family());
    QCOMPARE(shown.pointSizeF(), chosen.pointSizeF());
    QCOMPARE(shown.bold(), chosen.bold());
    QCOMPARE(shown.italic(), chosen.italic());
    QCOMPARE(shown.strikeOut(), chosen.strikeOut());
    QCOMPARE(shown.underline(), chosen.underline());
    QCOMPARE(m_look->textColour(), colour);
    // Compares the whole list, so an extra write or another order fails too.
    QTEST(m_store.writes, "writes");
    // The dialog keeps the choice for its next use.
    QCOMPARE(m_dialog->colour(), colour);
    QCOMPARE(m_dialog->currentFont().family(), chosen.family());
}

void TestFontCommand::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc in the font chooser") << true;
}

void TestFontCommand::cancelChangesNothing()
{
    QFETCH(bool, byKey);
    m_look->setTextColour(QColor(0, 128, 0));
    // Primes again so that the dialog starts from the green just set; the red and 20 pt picked
    // below then differ from both the list and the dialog's start.
    primeFontDialog(*m_dialog, *m_look);
    const QFont before = m_look->font();
    m_colours.answer = QColor(255, 0, 0);
    whenShown(*m_dialog, [&] {
        m_dialog->fontChooser()->setCurrentFont(font("DejaVu Serif", 20, true, true, true, true));
        m_dialog->colourButton()->click();
        // The key goes to the chooser's focused child if there is one, as a real key press would,
        // and otherwise to the chooser itself.
        if (byKey)
            QTest::keyClick(m_dialog->fontChooser()->focusWidget() ? m_dialog->fontChooser()->focusWidget()
                                                                   : m_dialog->fontChooser(),
                            Qt::Key_Escape);
        else
            m_dialog->buttons()->button(QDialogButtonBox::Cancel)->click();
    });

    QVERIFY(!runFontCommand(*m_dialog, *m_look, m_store));

    QCOMPARE(m_look->font(), before);
    QCOMPARE(m_look->textColour(), QColor(0, 128, 0));
    QVERIFY(m_store.writes.isEmpty());
    // Cancel must also put the dialog back to its primed values, or the dropped choice would be
    // offered at the next use.
    QCOMPARE(m_dialog->colour(), QColor(0, 128, 0));
    QCOMPARE(m_dialog->currentFont().pointSizeF(), before.pointSizeF());
    QCOMPARE(m_dialog->currentFont().bold(), false);
    // The font chooser is a dialog as well, and Esc could hide it alone inside its parent.
    // isVisibleTo is asked because the parent is closed by now, which makes isVisible false in any
    // case.
    QVERIFY(m_dialog->fontChooser()->isVisibleTo(m_dialog.get()));
}

void TestFontCommand::colourButtonAsksTheChooser()
{
    m_dialog->setColour(QColor(1, 2, 3));
    // An empty answer stands for a cancelled chooser, so the colour stays as it was.
    m_colours.answer.reset();
    m_dialog->colourButton()->click();
    QCOMPARE(m_colours.starts, QList<QColor>{QColor(1, 2, 3)});
    QCOMPARE(m_dialog->colour(), QColor(1, 2, 3));
    m_colours.answer = QColor(9, 8, 7);
    m_dialog->colourButton()->click();
    QCOMPARE(m_dialog->colour(), QColor(9, 8, 7));
}

void TestFontCommand::fractionalSizeLeftAloneIsKept()
{
    m_look->setFont(font("DejaVu Sans", 10.5, false, false, false, false));
    primeFontDialog(*m_dialog, *m_look);
    whenShown(*m_dialog, [&] { m_dialog->buttons()->button(QDialogButtonBox::Ok)->click(); });
    QVERIFY(runFontCommand(*m_dialog, *m_look, m_store));
    QCOMPARE(m_look->font().pointSizeF(), 10.5);
    QCOMPARE(m_store.kiro("FontSize"), QStringLiteral("10.5"));

    // The same dialog runs again without new priming; this time the size is changed, and a whole
    // number is stored without decimals.
    whenShown(*m_dialog, [&] {
        m_dialog->fontChooser()->setCurrentFont(font("DejaVu Sans", 12, false, false, false, false));
        m_dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(runFontCommand(*m_dialog, *m_look, m_store));
    QCOMPARE(m_store.kiro("FontSize"), QStringLiteral("12"));
}

void TestFontCommand::savedLookShowsAtNextStart()
{
    m_colours.answer = QColor(255, 0, 0);
    whenShown(*m_dialog, [&] {
        m_dialog->fontChooser()->setCurrentFont(font("DejaVu Sans", 12, true, false, false, false));
        m_dialog->colourButton()->click();
        m_dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(runFontCommand(*m_dialog, *m_look, m_store));

    // A second view and look share nothing with the first but the store, so what they show must
    // have come from the saved keys.
    QListView nextStart;
    ListLook look(&nextStart);
    look.apply(ListAppearance::read(m_store));
    QVERIFY(look.font().bold());
    QCOMPARE(look.font().pointSizeF(), 12.0);
    QCOMPARE(look.textColour(), QColor(255, 0, 0));
}

QTEST_MAIN(TestFontCommand)
#include "tst_fontcommand.moc"
