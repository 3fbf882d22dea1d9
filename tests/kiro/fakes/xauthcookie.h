#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace kiro::test {

// Writes an authority file holding one random cookie for every display of this host
// (family "wild", no address, no display number): a private X server started with it
// admits only clients that read it, and the number the server picks needs no entry of
// its own. False when the file cannot be written.
inline bool writeCookie(const QString &path)
{
    QByteArray cookie(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(cookie.begin(), cookie.end());
    const auto field = [](const QByteArray &bytes) {
        return QByteArray(1, char(bytes.size() >> 8)) + char(bytes.size() & 0xff) + bytes;
    };
    const QByteArray record = QByteArray("\xff\xff", 2) + field({}) + field({})
                              + field("MIT-MAGIC-COOKIE-1") + field(cookie);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
           && file.write(record) == record.size();
}

} // namespace kiro::test
