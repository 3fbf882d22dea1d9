/*
 * Shows a message in a modal box, or writes it to standard error when there is no widget
 * application.
 */
#include "messageboxsink.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace trawlex {

void MessageBoxSink::showMessage(const QString &text)
{
    // The cast gives null both for a missing instance and for a plain QCoreApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Trawlex: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(m_parent);
    box.setWindowTitle(QStringLiteral("Trawlex"));
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace trawlex
