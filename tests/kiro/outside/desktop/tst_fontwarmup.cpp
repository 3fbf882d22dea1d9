/*
 * Checks that each font family fontconfig lists is also known to Qt when the warm-up object was
 * made before the application. main makes that object and then the QApplication; the test destroys
 * the object first and then compares the two lists, ignoring case.
 */
#include "outside/desktop/fontwarmup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

// Made before the application object, as the program makes it.
std::unique_ptr<kiro::FontWarmup> warmup;

QStringList fontconfigFamilies()
{
    QStringList families;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *family = nullptr;
        // The string belongs to the pattern and is not freed here; it is copied into the list
        // before the set is destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.append(QString::fromUtf8(reinterpret_cast<const char *>(family)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    families.removeDuplicates();
    return families;
}

} // namespace

class TestFontWarmup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolkitSeesEveryFont();
};

// The configuration loaded beside the toolkit's start is the one the toolkit then reads.
void TestFontWarmup::toolkitSeesEveryFont()
{
    warmup.reset();
    const QStringList known = QFontDatabase::families();
    const QStringList listed = fontconfigFamilies();
    // With an empty list the loop below would check nothing and pass.
    QVERIFY(!listed.isEmpty());
    for (const QString &family : listed)
        QVERIFY2(known.contains(family, Qt::CaseInsensitive), qPrintable(family));
}

int main(int argc, char **argv)
{
    warmup = std::make_unique<kiro::FontWarmup>();
    QApplication app(argc, argv);
    TestFontWarmup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontwarmup.moc"
