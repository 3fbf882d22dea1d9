// The table against a plain model that scans its 65536 slots one by one, as the table's
// rules are written: long random runs of operations, comparing every answer, every
// error, LastIndex and GetAll after every step.

#include "kv/configfile.h"
#include "kv/error.h"
#include "kvtesthelpers.h"
#include "scanmodel.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <vector>

using kv::ConfigFile;
using kvtest::errorOf;
using kvtest::ScanModel;

namespace {

// Runs random operations on both tables; names and values come from small alphabets so
// that duplicates, holes and empty texts are common.
class Run
{
public:
    // The seed fixes the whole sequence of steps, so a reported seed and step number are enough to
    // repeat a failure.
    Run(quint32 seed, QStringList names, QStringList values, QString file)
        : m_random(seed)
        , m_names(std::move(names))
        , m_values(std::move(values))
        , m_file(std::move(file))
    {
    }

    // Direct access for filling the tables before a run. A change made through one must be made
    // through the other as well, or the next step reports a mismatch.
    ConfigFile &real() { return m_real; }
    ScanModel &model() { return m_model; }

    // One random step; answers a description of a mismatch, empty when both agree.
    QString step()
    {
        // Name and value are drawn in each step, needed or not, before the operation is chosen.
        const QString name = pick(m_names);
        const QString value = pick(m_values);
        // A number from 0 to 99, so the gaps between the limits below are percentages: 30 for
        // WriteValue, 12 for WriteValueNoCheck, 20 for DelKey and just 1 for DelAll, which lets
        // the tables grow between clearings.
        const int choice = int(m_random.bounded(100));
        QString what;
        QString realAnswer;
        QString modelAnswer;
        int realError = 0;
        int modelError = 0;
        if (choice < 30) {
            what = QStringLiteral("WriteValue(%1, %2)").arg(name, value);
            realError = errorOf([&] { m_real.WriteValue(name, value); });
            modelError = m_model.writeValue(name, value);
        } else if (choice < 42) {
            what = QStringLiteral("WriteValueNoCheck(%1, %2)").arg(name, value);
            realError = errorOf([&] { m_real.WriteValueNoCheck(name, value); });
            modelError = m_model.writeValueNoCheck(name, value);
        } else if (choice < 62) {
            what = QStringLiteral("DelKey(%1)").arg(name);
            // The model's delete reports no error, so modelError stays 0 and any error from the
            // real table counts as a mismatch.
            realError = errorOf([&] { m_real.DelKey(name); });
            m_model.delKey(name);
        } else if (choice < 74) {
            // Half the time there is no default; the other half uses the drawn value, which can be
            // empty too.
            const QString defValue = m_random.bounded(2) ? QString() : value;
            what = QStringLiteral("GetValue(%1, %2)").arg(name, defValue);
            realAnswer = m_real.GetValue(name, defValue);
            modelAnswer = m_model.getValue(name, defValue);
        } else if (choice < 86) {
            what = QStringLiteral("GetName(%1)").arg(value);
            realAnswer = m_real.GetName(value);
            modelAnswer = m_model.getName(value);
        } else if (choice < 87) {
            what = QStringLiteral("DelAll()");
            m_real.DelAll();
            m_model.delAll();
        } else if (choice < 91) {
            what = QStringLiteral("WriteAll(GetAll())");
            // One text goes to both tables. It packs the entries by dropping holes, and a name
            // such as a=b changes on the way: a=b=1 comes back as a with the value b=1.
            const QString all = m_real.GetAll();
            realError = errorOf([&] { m_real.WriteAll(all); });
            modelError = m_model.writeAll(all);
        } else if (choice < 95) {
            const QString text = randomText();
            what = QStringLiteral("WriteAll(%1)").arg(text);
            realError = errorOf([&] { m_real.WriteAll(text); });
            modelError = m_model.writeAll(text);
        } else if (choice < 96) {
            // The alphabets hold no line ends, so a saved file reads back as GetAll.
            what = QStringLiteral("ConfigSave, ConfigLoad");
            // Taken before saving, because the load replaces the table. The model has no files and
            // does the same step with WriteAll.
            const QString all = m_real.GetAll();
            realError = errorOf([&] {
                m_real.ConfigSave(m_file);
                m_real.ConfigLoad(m_file);
            });
            modelError = m_model.writeAll(all);
        } else {
            what = QStringLiteral("GetValue(\"\"), GetName(\"\")");
            // Two answers joined into one text. A value stored under the empty name does not
            // appear in GetAll, so look-ups like these are what compares it.
            realAnswer = m_real.GetValue(QString()) + u'|' + m_real.GetName(QString());
            modelAnswer = m_model.getValue(QString(), QString()) + u'|' + m_model.getName(QString());
        }
        // The first difference found is the one reported, and errors come first, since a differing
        // error usually explains the rest.
        if (realError != modelError)
            return what + QStringLiteral(": error %1, model %2").arg(realError).arg(modelError);
        if (realAnswer != modelAnswer)
            return what + QStringLiteral(": answered \"%1\", model \"%2\"").arg(realAnswer, modelAnswer);
        if (m_real.LastIndex() != m_model.lastIndex())
            return what + QStringLiteral(": LastIndex %1, model %2").arg(m_real.LastIndex()).arg(m_model.lastIndex());
        // Run after each step, so a wrong slot is noticed at the step that caused it and not at
        // some later look-up.
        if (m_real.GetAll() != m_model.getAll())
            return what + QStringLiteral(": GetAll differs");
        return QString();
    }

private:
    // The list must not be empty, as there would be no index to draw.
    QString pick(const QStringList &from) { return from[qsizetype(m_random.bounded(quint32(from.size())))]; }

    QString randomText()
    {
        QStringList pieces;
        // From 0 to 4 pieces; with none the text is empty, which clears the tables without an
        // error.
        const int n = int(m_random.bounded(5));
        for (int i = 0; i < n; ++i) {
            const int kind = int(m_random.bounded(10));
            // One piece in ten is empty and one in ten is a bare name, so error 5 is common. A
            // bare a=b still parses, as it holds a =.
            pieces.append(kind == 0 ? QString() : kind == 1 ? pick(m_names) : pick(m_names) + u'=' + pick(m_values));
        }
        return pieces.join(QStringLiteral("\r\n"));
    }

    QRandomGenerator m_random;
    QStringList m_names;
    QStringList m_values;
    QString m_file;
    ConfigFile m_real;
    ScanModel m_model;
};

// The empty name reaches holes, a and A test case, and the leading space tests that nothing is
// trimmed. The last name lies outside ASCII but has a Windows-1252 byte, so it survives the save
// in exact text.
const QStringList kNames = {"", "a", "b", "c", "d", "e", "A", "a=b", " a", QStringLiteral("\u00E5")};
const QStringList kValues = {"", "1", "2", "3", "x=y", "a", " ", QStringLiteral("\u00E7")};

} // namespace

// Both tests drive a Run. One starts from empty tables and takes many steps, the other starts near
// the slot limit and takes few.
class TestScanModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void smallTables_data();
    void smallTables();
    void nearlyFullTable_data();
    void nearlyFullTable();
};

void TestScanModel::smallTables_data()
{
    QTest::addColumn<quint32>("seed");
    // The seed is part of the row name, so a failing row can be run again by itself.
    for (quint32 seed : {1u, 2u, 3u, 20240607u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestScanModel::smallTables()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    // The file lies in a temporary folder that is declared first and so outlives the run.
    Run run(seed, kNames, kValues, dir.filePath(QStringLiteral("t.kv")));
    for (int i = 0; i < 20000; ++i) {
        const QString mismatch = run.step();
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(i).arg(mismatch)));
    }
}

void TestScanModel::nearlyFullTable_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("filled");
    // Slot 65535 is taken from the start, so a new name fails with 9 until a delete makes a hole.
    QTest::newRow("full, duplicates") << 7u << 65536;
    // Six slots are free above LastIndex 65529, so the limit is reached during the run.
    QTest::newRow("a few slots free") << 11u << 65530;
}

void TestScanModel::nearlyFullTable()
{
    QFETCH(quint32, seed);
    QFETCH(int, filled);
    QTemporaryDir dir;
    QStringList names = kNames;
    // Some of the filling names come back in the run, the filler repeats one of them.
    names << "f0" << "f1" << "f65000";
    Run run(seed, names, kValues, dir.filePath(QStringLiteral("t.kv")));
    QStringList lines;
    // The names start over after f65000, so i = 65001 gives f0 again. Its values are 0 in slot 0
    // and 6 in slot 65001, so deleting f0 once must bring up the 6.
    for (int i = 0; i < filled; ++i)
        lines.append(QStringLiteral("f%1=%2").arg(i % 65001).arg(i % 7));
    const QString text = lines.join(QStringLiteral("\r\n"));
    run.real().WriteAll(text);
    // Checked to be sure that the text is well formed and fits before the steps begin.
    QCOMPARE(run.model().writeAll(text), 0);
    // Far fewer steps than for small tables: each one builds and compares the text of some 65000
    // entries.
    for (int i = 0; i < 120; ++i) {
        const QString mismatch = run.step();
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(i).arg(mismatch)));
        // Keep the run near the top: refill when it has emptied out.
        if (run.real().LastIndex() < filled / 2) {
            // A DelAll or a short random WriteAll takes LastIndex far below half, 32768 in the
            // full row. Both tables are filled again with the same text, so they agree when the
            // next step starts.
            run.real().WriteAll(text);
            run.model().writeAll(text);
        }
    }
}

QTEST_MAIN(TestScanModel)
#include "tst_scanmodel.moc"
