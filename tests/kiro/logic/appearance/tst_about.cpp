#include "logic/appearance/about.h"
#include "fakes/fakedocumentlauncher.h"
#include "interfaces/messageboxes.h"
#include "outside/desktop/realdocumentlauncher.h"
#include "tonvella/buildconfig.h"

#include <QTest>
#include <QWidget>

using namespace kiro;
using kiro::test::FakeDocumentLauncher;

namespace {

class RecordingBoxes final : public MessageBoxes {
public:
    Answer show(const QString &title, const QString &text, Buttons buttons, Icon icon) override
    {
        shown.append({title, text, buttons, icon});
        return Answer::Ok;
    }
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
    void launcherUrls_data();
    void launcherUrls();
};

void TestAbout::aboutBox()
{
    const QString feedback = QString::fromUtf8(tonvella::build::FeedbackAddress);
    QCOMPARE(About::commentsText(),
             "Random/playlist media player.  " + feedback + ".  Last updated: 9 November 2004");
    QCOMPARE(About::aboutText(), About::companyText() + ' ' + About::commentsText() + ".  Version: 4.2.0");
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
    About::submitFeedback(launcher, &owner);
    QCOMPARE(launcher.calls.size(), 1);
    QCOMPARE(launcher.calls.at(0).owner.data(), &owner);
    QCOMPARE(launcher.calls.at(0).target,
             "mailto:" + QString::fromUtf8(tonvella::build::FeedbackAddress) + "?subject=Tonvella Feedback");
}

void TestAbout::launcherUrls_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("mailto keeps its subject")
        << "mailto:a@b.org?subject=Tonvella Feedback" << QUrl("mailto:a@b.org?subject=Tonvella%20Feedback");
    QTest::newRow("web address") << "https://www.pellworth.org" << QUrl("https://www.pellworth.org");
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
