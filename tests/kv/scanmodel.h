/*
 * Keeps a name and value table in a fixed row of 65536 slots and answers each operation with a
 * plain scan upward from slot 0, so the lowest match wins. The slots from 0 to the last index form
 * the live range; a slot in it with an empty name is a hole. Writes raise the last index, deleting
 * a name leaves a hole without lowering it, and clearing or a bulk write sets it anew. Failures
 * come back as numbers and throw nothing, so a caller can set them beside the number a thrown
 * error carries.
 */
#pragma once

// A kv table that scans its 65536 slots one by one, as the table's rules are written,
// for comparing the real table's answers with. Shared by the randomised test and the
// operation-sequence fuzz target.

#include <QString>
#include <QStringList>

#include <vector>

namespace kvtest {

// The slot-by-slot table. Operations answer an error number (0 for success).
class ScanModel
{
public:
    static QString notFound() { return QStringLiteral("[NOT FOUND]"); }

    int lastIndex() const { return m_last; }

    QString getValue(const QString &name, const QString &defValue) const
    {
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].name == name)
                return m_slots[i].value;
        }
        // A stored empty value is returned above as it is; an empty default counts as no default.
        return defValue.isEmpty() ? notFound() : defValue;
    }

    // Holes are scanned too: after a delete, an empty value finds the hole and answers its empty
    // name.
    QString getName(const QString &value) const
    {
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].value == value)
                return m_slots[i].name;
        }
        return notFound();
    }

    int writeValue(const QString &name, const QString &value)
    {
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].name == name) {
                m_slots[i].value = value;
                return 0;
            }
        }
        // The top rises even when a lower hole takes the entry: with slots a, hole, c the new name
        // goes to slot 1 and the last index goes from 2 to 3.
        if (m_last < 65535)
            ++m_last;
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].name.isEmpty()) {
                m_slots[i] = {name, value};
                return 0;
            }
        }
        return 9;
    }

    int writeValueNoCheck(const QString &name, const QString &value)
    {
        if (m_last == 65535)
            return 9;
        ++m_last;
        m_slots[m_last] = {name, value};
        return 0;
    }

    void delKey(const QString &name)
    {
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].name == name) {
                m_slots[i] = {};
                return;
            }
        }
    }

    void delAll()
    {
        for (int i = 0; i <= m_last; ++i)
            m_slots[i] = {};
        m_last = -1;
    }

    QString getAll() const
    {
        QString all;
        all.reserve(16 * (m_last + 1));
        for (int i = 0; i <= m_last; ++i) {
            if (m_slots[i].name.isEmpty())
                continue;
            all += m_slots[i].name;
            all += u'=';
            all += m_slots[i].value;
            all += u'\r';
            all += u'\n';
        }
        if (all.size() > 2)
            all.chop(2);
        return all;
    }

    int writeAll(const QString &text)
    {
        delAll();
        if (text.isEmpty())
            return 0;
        int i = 0;
        // delAll() wipes up to m_last, so m_last must first cover the i slots filled so far.
        const auto fail = [&](int error) {
            m_last = i - 1;
            delAll();
            return error;
        };
        for (const QString &piece : text.split(QStringLiteral("\r\n"))) {
            const qsizetype eq = piece.indexOf(u'=');
            // Tested before the slot count, so a 65537th piece without = gives 5, not 9.
            if (eq < 0)
                return fail(5);
            if (i == 65536)
                return fail(9);
            m_slots[i] = {piece.left(eq), piece.mid(eq + 1)};
            ++i;
        }
        m_last = i - 1;
        return 0;
    }

private:
    struct Slot {
        QString name;
        QString value;
    };
    // Slots above m_last stay blank, which lets writeValue find a raised top slot as a hole.
    std::vector<Slot> m_slots = std::vector<Slot>(65536);
    int m_last = -1;
};

} // namespace kvtest
