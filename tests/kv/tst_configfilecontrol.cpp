// The control shell: identity label, fixed size, its own empty table, the library's identity.

#include "kv/configfilecontrol.h"
#include "kv/version.h"
#include "tonvella/buildconfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

class TestConfigFileControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsIdentityLines();
    void keepsLabelSize_data();
    void keepsLabelSize();
    void startsWithEmptyTable();
    void libraryIdentity();
};

void TestConfigFileControl::showsIdentityLines()
{
    kv::ConfigFileControl control;
    // The label is looked up by its object name and must be the very object the accessor returns,
    // so code using either way reaches the same one.
    QLabel *label = control.findChild<QLabel *>(QStringLiteral("lblDesc"));
    QVERIFY(label);
    QCOMPARE(label, control.lblDesc());
    // The label text is three lines with plain line feeds between them. The last two come from the
    // build configuration, so the test follows a change there.
    QCOMPARE(label->text().split(u'\n'),
             (QStringList{"Pellworth", QString::fromUtf8(tonvella::build::MakerEmail),
                          QString::fromUtf8(tonvella::build::MakerWebAddress)}));
    QCOMPARE(label->geometry(), QRect(0, 0, 169, 49));
}

void TestConfigFileControl::keepsLabelSize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::newRow("larger") << QSize(800, 600);
    QTest::newRow("smaller") << QSize(10, 5);
    QTest::newRow("empty") << QSize(0, 0);
}

void TestConfigFileControl::keepsLabelSize()
{
    QFETCH(QSize, asked);
    // The size must stay at the label's, whatever size is asked for.
    const QSize labelSize(169, 49);

    kv::ConfigFileControl control;
    control.resize(asked);
    QCOMPARE(control.size(), labelSize);
    // A second way to ask for a size, this time together with a position. Only the size is
    // compared.
    control.setGeometry(QRect(QPoint(5, 5), asked));
    QCOMPARE(control.size(), labelSize);

    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    // Adding it to the layout makes host its parent, so host deletes it.
    auto *hosted = new kv::ConfigFileControl;
    layout->addWidget(hosted);
    // The extra 300 leaves the layout room to stretch the control, even in the row asking for 0 by
    // 0.
    host.resize(asked + QSize(300, 300));
    host.show();
    // The layout does its work when the window is shown, so the sizes are read after that.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(hosted->size(), labelSize);
    QCOMPARE(hosted->lblDesc()->size(), labelSize);
}

void TestConfigFileControl::startsWithEmptyTable()
{
    kv::ConfigFileControl control;
    QCOMPARE(control.configFile().LastIndex(), -1);
    QCOMPARE(control.configFile().GetValue(QStringLiteral("SearchFile")), QStringLiteral("[NOT FOUND]"));
    QCOMPARE(control.configFile().GetAll(), QString());
}

void TestConfigFileControl::libraryIdentity()
{
    QCOMPARE(kv::Version::number(), QStringLiteral("1.1.0.5"));
    QCOMPARE(kv::Version::display(), QStringLiteral("1.01.0005"));
    QCOMPARE(kv::Version::description(), QStringLiteral("Configuration File"));
}

// The tests create widgets, which need a QApplication; QTEST_MAIN sets one up when Qt Widgets is
// in use.
QTEST_MAIN(TestConfigFileControl)
#include "tst_configfilecontrol.moc"
