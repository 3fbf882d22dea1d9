/*
 * Exercises the two ways Help can answer a request. When the help file it was given exists, the
 * request goes to the document launcher, and the fake records the target and owner; otherwise Help
 * opens its own HelpWindow on a page from the program's resources. The remaining tests check that
 * window's contents list against its browser, the links between the pages, and the F1 key in
 * attached windows.
 */
#include "windows/appearance/help.h"
#include "windows/appearance/helpwindow.h"
#include "fakes/fakedocumentlauncher.h"
#include "fakes/stubquellin.h"

#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace kiro;
using kiro::test::FakeDocumentLauncher;
using kiro::test::StubQuellin;

// Lets a HelpTopic be stored in a QVariant, which the test data columns and QFETCH rely on. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(kiro::HelpTopic)

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachTopicOpensItsPage_data();
    void eachTopicOpensItsPage();
    void pagesLinkOnlyToPagesThatExist();
    void followingALinkMarksItsTopic();
    void f1OpensTheTopicOfItsWindow_data();
    void f1OpensTheTopicOfItsWindow();
    void helpFileBesideTheProgramGoesToTheDesktop();
};

void TestHelp::eachTopicOpensItsPage_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<QString>("heading");
    // The headings are written out here instead of being taken from the help code, so a topic that
    // leads to the wrong page is noticed.
    QTest::newRow("main window") << HelpTopic::MainWindow << "The main window";
    QTest::newRow("search dialog") << HelpTopic::SearchDialog << "Searching for media files";
    QTest::newRow("add-many dialog") << HelpTopic::AddManyDialog << "Adding many files";
    QTest::newRow("background options") << HelpTopic::BackgroundOptions << "Background options";
    QTest::newRow("compact window") << HelpTopic::CompactWindow << "The small view";
}

void TestHelp::eachTopicOpensItsPage()
{
    QFETCH(HelpTopic, topic);
    QFETCH(QString, heading);
    StubQuellin quellin;
    FakeDocumentLauncher launcher;
    // No file exists at this path, which makes Help fall back to its own window and leave the
    // launcher alone.
    Help help(QStringLiteral("/no/such/folder/kiro.chm"), quellin, launcher);

    help.showTopic(topic);

    QVERIFY(launcher.calls.isEmpty());
    HelpWindow *window = help.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // With this attribute off, an open help window does not keep the application running after its
    // other windows have closed.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(window->currentPage(), helpTopicUrl(topic));
    QVERIFY(window->browser()->toPlainText().contains(heading));
    QCOMPARE(window->contents()->currentItem()->text(), helpTopicTitle(topic));
    QCOMPARE(window->browser()->documentTitle(), heading);

    // The same window serves the next request.
    help.showTopic(HelpTopic::MainWindow);
    // The pointer comparison proves reuse: a second window would have another address while this
    // one is still alive.
    QCOMPARE(help.window(), window);
    QCOMPARE(window->currentPage(), helpTopicUrl(HelpTopic::MainWindow));
}

void TestHelp::pagesLinkOnlyToPagesThatExist()
{
    QStringList pages{helpContentsUrl()};
    for (const HelpTopic topic : helpTopics())
        pages << helpTopicUrl(topic);
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString &page : pages) {
        // QFile reads resources under a leading colon, so the URL qrc:/help/background.html has to
        // become :/help/background.html.
        QFile file(QUrl(page).path().prepend(QLatin1Char(':')));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            // Relative links are resolved against the page holding them: "#top" on
            // qrc:/help/background.html gives that same page with the fragment "top", which then
            // needs name="top" in its text.
            const QUrl target = QUrl(page).resolved(QUrl(it.next().captured(1)));
            // Links with another scheme lead out of the resources and cannot be checked here.
            if (target.scheme() != QLatin1String("qrc"))
                continue;
            QVERIFY2(QFile::exists(QLatin1Char(':') + target.path()), qPrintable(page + " -> " + target.toString()));
            if (target.hasFragment()) {
                QFile anchored(QLatin1Char(':') + target.path());
                QVERIFY(anchored.open(QIODevice::ReadOnly));
                QVERIFY2(anchored.readAll().contains(("name=\"" + target.fragment() + "\"").toUtf8()),
                         qPrintable(target.toString()));
            }
        }
    }
}

void TestHelp::followingALinkMarksItsTopic()
{
    HelpWindow window;
    window.showContents();
    // Row 0 of the list stands for the contents page, so the topics start at row 1.
    QCOMPARE(window.contents()->currentRow(), 0);
    // Moves the browser and expects the list to follow; the last step of this test goes the other
    // way, from list to browser.
    window.browser()->setSource(QUrl(QStringLiteral("qrc:/help/background.html")));
    QCOMPARE(window.contents()->currentItem()->text(), helpTopicTitle(HelpTopic::BackgroundOptions));
    window.browser()->backward();
    QCOMPARE(window.currentPage(), helpContentsUrl());
    // Row 5 is the topic at index 4, because the contents page takes row 0.
    window.contents()->setCurrentRow(5);
    QCOMPARE(window.currentPage(), helpTopicUrl(helpTopics().at(4)));
}

void TestHelp::f1OpensTheTopicOfItsWindow_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::newRow("search dialog") << HelpTopic::SearchDialog;
    QTest::newRow("compact window") << HelpTopic::CompactWindow;
}

void TestHelp::f1OpensTheTopicOfItsWindow()
{
    QFETCH(HelpTopic, topic);
    StubQuellin quellin;
    FakeDocumentLauncher launcher;
    Help help(QString(), quellin, launcher);
    QWidget other;
    QWidget asking;
    auto *inside = new QWidget(&asking);
    inside->setFocusPolicy(Qt::StrongFocus);
    // A second window attached to a different topic shows that F1 goes by the window it was
    // pressed in, not by the first or last one attached.
    help.attach(&other, HelpTopic::MainWindow);
    help.attach(&asking, topic);
    asking.show();
    asking.activateWindow();
    // A widget receives keyboard focus only in an active window, so the wait must come before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&asking));
    inside->setFocus();

    // The key goes to a child, not to the attached window itself, so help has to work from
    // wherever the focus is inside that window.
    QTest::keyClick(inside, Qt::Key_F1);

    QVERIFY(help.window());
    QCOMPARE(help.window()->currentPage(), helpTopicUrl(topic));
}

void TestHelp::helpFileBesideTheProgramGoesToTheDesktop()
{
    QTemporaryDir folder;
    const QString helpFile = folder.filePath(QStringLiteral("kiro.chm"));
    QFile file(helpFile);
    // Opening for writing creates the file. It stays empty, since its existence is enough to send
    // the request to the launcher.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    StubQuellin quellin;
    FakeDocumentLauncher launcher;
    Help help(helpFile, quellin, launcher);
    QWidget owner;

    help.showTopic(HelpTopic::BackgroundOptions, &owner);

    QCOMPARE(launcher.calls.size(), 1);
    QCOMPARE(launcher.calls.at(0).target, helpFile);
    QCOMPARE(launcher.calls.at(0).owner.data(), &owner);
    QVERIFY(!help.window());
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
