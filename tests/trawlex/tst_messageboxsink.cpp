/*
 * Drives the message box from inside its own modal loop: a repeating timer looks for the open box,
 * copies what it shows into locals and closes it, and the comparisons run once showMessage has
 * returned.
 */
#include "trawlex/messageboxsink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestMessageBoxSink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsPlainOkBoxTitledTrawlex();
};

void TestMessageBoxSink::showsPlainOkBoxTitledTrawlex()
{
    QString title;
    QString text;
    // Starts at a value other than the expected NoIcon, so the comparison can't pass unless the
    // timer really read a box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QList<QAbstractButton *> buttons;
    bool okPressed = false;

    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
            okPressed = true;
            ok->click();
        } else {
            // Without an Ok button the box still has to close; okPressed then stays false and the
            // test fails.
            box->reject();
        }
    });
    poll.start();

    trawlex::MessageBoxSink sink;
    sink.showMessage(QStringLiteral("You've filled the list box. Abandoning search..."));

    QVERIFY(okPressed);
    QCOMPARE(title, QStringLiteral("Trawlex"));
    QCOMPARE(text, QStringLiteral("You've filled the list box. Abandoning search..."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons.size(), 1);
}

QTEST_MAIN(TestMessageBoxSink)
#include "tst_messageboxsink.moc"
