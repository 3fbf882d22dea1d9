/*
 * Checks the wording of the about box, the feedback mail and the two static helpers that the
 * launcher relies on. The first group runs against a recording message box and a fake launcher, so
 * no window opens and no mail program starts. The helpers are called directly: one is asked
 * whether a link scheme has a program, with a small script playing the system tool, and the other
 * turns a target string into a URL.
 */
#include "logic/appearance/about.h"
#include "fakes/fakedocumentlauncher.h"
#include "interfaces/messageboxes.h"
#include "outside/desktop/realdocumentlauncher.h"
#include "tonvella/buildconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace kiro;
using kiro::test::FakeDocumentLauncher;

namespace {

// Keeps each box it is asked to show and answers Ok at once, so a test never waits for a user.
class RecordingBoxes final : public MessageBoxes {
public:
    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        shown.append({title, text, buttons, icon});
        return Answer::Ok;
    }
    // The braces in show() fill these fields by position, and title and text share a type, so
    // swapping those two would still compile.
    struct Box {
        QString title;
        QString text;
        Buttons buttons;
        Icon icon;
    };
    QList<Box> shown;
};

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aboutBox();
    void feedbackGoesToTheDesktop();
    void noMailProgramGivesTheAddress();
    void schemeHandlers_data();
    void schemeHandlers();
    void launcherUrls_data();
    void launcherUrls();
};

void TestAbout::aboutBox()
{
    const QString feedback = QString::fromUtf8(tonvella::build::FeedbackAddress);
    QCOMPARE(About::commentsText(),
             "Random/playlist media player.  " + feedback + ".  Last updated: 9 November 2004");
    QCOMPARE(About::aboutText(), About::companyText() + ' ' + About::commentsText() + ".  Version: 4.2.0");
    // The comments text ends without a full stop and aboutText() supplies it, so this checks the
    // join between the two.
    QVERIFY(About::aboutText().endsWith(QStringLiteral("2004.  Version: 4.2.0")));
    QVERIFY(!About::companyText().isEmpty());

    RecordingBoxes boxes;
    About::showAbout(boxes);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.at(0).title, QStringLiteral("About Tonvella"));
    QCOMPARE(boxes.shown.at(0).text, About::aboutText());
    QCOMPARE(boxes.shown.at(0).buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(boxes.shown.at(0).icon, MessageBoxes::Icon::Information);
}

void TestAbout::feedbackGoesToTheDesktop()
{
    FakeDocumentLauncher launcher;
    QWidget owner;
    RecordingBoxes boxes;
    About::submitFeedback(launcher, boxes, &owner);
    QCOMPARE(launcher.calls.size(), 1);
    QCOMPARE(launcher.calls.at(0).owner.data(), &owner);
    // The space in the subject is still raw here; turning it into %20 is the job of urlOf(),
    // checked in launcherUrls().
    QCOMPARE(launcher.calls.at(0).target,
             "mailto:" + QString::fromUtf8(tonvella::build::FeedbackAddress) + "?subject=Tonvella Feedback");
    QVERIFY(boxes.shown.isEmpty());
}

void TestAbout::noMailProgramGivesTheAddress()
{
    FakeDocumentLauncher launcher;
    // Makes the fake launcher report failure, which must lead to a box giving the address and the
    // subject to use by hand.
    launcher.answer = false;
    RecordingBoxes boxes;
    QWidget owner;
    About::submitFeedback(launcher, boxes, &owner);
    QCOMPARE(launcher.calls.size(), 1);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.at(0).title, QStringLiteral("Submit Feedback"));
    QVERIFY(boxes.shown.at(0).text.contains(QString::fromUtf8(tonvella::build::FeedbackAddress)));
    QVERIFY(boxes.shown.at(0).text.contains(QStringLiteral("Tonvella Feedback")));
    QCOMPARE(boxes.shown.at(0).buttons, MessageBoxes::Buttons::Ok);
    QCOMPARE(boxes.shown.at(0).icon, MessageBoxes::Icon::Information);
}

// The desktop's own answer to "which program opens mailto links", through a stand-in
// xdg-mime on the PATH.
void TestAbout::schemeHandlers_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("handled");
    // A tool that succeeds but prints nothing is the one case that counts as "no program". A
    // failing or absent tool proves nothing, so those rows expect true and leave the decision to
    // the attempt to open.
    QTest::newRow("no program for mailto") << QByteArray("#!/bin/sh\nexit 0\n") << false;
    QTest::newRow("a mail program") << QByteArray("#!/bin/sh\necho thunderbird.desktop\n") << true;
    QTest::newRow("xdg-mime fails: opening decides") << QByteArray("#!/bin/sh\nexit 4\n") << true;
    QTest::newRow("no xdg-mime: opening decides") << QByteArray() << true;
}

void TestAbout::schemeHandlers()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, handled);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // An empty script writes no file, which leaves the folder empty and stands for a system
    // without the tool.
    if (!script.isEmpty()) {
        QFile tool(bin.filePath(QStringLiteral("xdg-mime")));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write(script);
        // Closing flushes the script and releases the write handle; Linux refuses to run a file
        // that is still open for writing.
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // PATH is replaced rather than extended, so the machine's own xdg-mime can't be found. The
    // scripts still run because they name /bin/sh in full and use only shell builtins.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const bool answer = RealDocumentLauncher::hasSchemeHandler(QStringLiteral("mailto"));
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // later tests with the temporary PATH.
    qputenv("PATH", path);
    QCOMPARE(answer, handled);
}

void TestAbout::launcherUrls_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("mailto keeps its subject")
        << "mailto:a@b.org?subject=Tonvella Feedback" << QUrl("mailto:a@b.org?subject=Tonvella%20Feedback");
    QTest::newRow("web address") << "https://www.pellworth.org" << QUrl("https://www.pellworth.org");
    // Parsed as a URL, the part after the hash would become a fragment; as a local file the whole
    // name is kept.
    QTest::newRow("path with a hash and a colon")
        << "/opt/tonvella/a#b:c/kiro.chm" << QUrl::fromLocalFile("/opt/tonvella/a#b:c/kiro.chm");
}

void TestAbout::launcherUrls()
{
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    QCOMPARE(RealDocumentLauncher::urlOf(target), url);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
