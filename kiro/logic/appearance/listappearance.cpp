#include "logic/appearance/listappearance.h"

#include "interfaces/settingsstore.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace kiro {

namespace {

const QString kSection = QStringLiteral("Kiro");

// A stored colour is only usable when it is a whole number that fits red, green
// and blue; anything else would paint a colour the user never chose.
constexpr int kLargestColour = 0xFFFFFF;

// A damaged or hand-edited size beyond this would make the list unusable.
constexpr double kLargestFontSize = 2048;
// The smallest size the font chooser offers. Below it a line of text is no pixel high,
// and a size such as 1e-300 leaves every entry without height: the list shows nothing.
constexpr double kSmallestFontSize = 1;

std::optional<QString> stored(const SettingsStore &store, const char *key)
{
    const QString name = QString::fromLatin1(key);
    if (!store.HasSetting(kSection, name))
        return std::nullopt;
    return store.GetSetting(kSection, name);
}

std::optional<bool> toBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Older stores, and hand edits, may hold a number: non-zero means true.
    bool ok = false;
    const double number = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(number))
        return number != 0;
    return std::nullopt;
}

std::optional<double> toNumber(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> toWholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = QLocale::c().toLongLong(text.trimmed(), &ok);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<int> toColour(const QString &text)
{
    const auto number = toWholeNumber(text);
    if (!number || *number < 0 || *number > kLargestColour)
        return std::nullopt;
    return number;
}

void readBool(const SettingsStore &store, const char *key, bool &field)
{
    if (const auto text = stored(store, key))
        if (const auto value = toBool(*text))
            field = *value;
}

} // namespace

ListAppearance ListAppearance::read(const SettingsStore &store)
{
    ListAppearance look;

    readBool(store, "FontBold", look.fontBold);
    readBool(store, "FontItalic", look.fontItalic);
    if (const auto name = stored(store, "FontName"); name && !name->trimmed().isEmpty())
        look.fontName = *name;
    if (const auto text = stored(store, "FontSize"))
        if (const auto size = toNumber(*text); size && *size >= kSmallestFontSize && *size <= kLargestFontSize)
            look.fontSize = *size;
    readBool(store, "FontStrikethru", look.fontStrikethru);
    readBool(store, "FontUnderline", look.fontUnderline);
    if (const auto text = stored(store, "Colour"))
        look.textColour = toColour(*text);

    if (const auto text = stored(store, "OtherColour"))
        look.backColour = toColour(*text);
    if (const auto path = stored(store, "BackgroundPicture"))
        look.backgroundPicture = *path;
    if (const auto text = stored(store, "TilePicture"))
        if (const auto number = toNumber(*text))
            look.tilePicture = *number != 0;

    look.showMode = 2;
    if (const auto text = stored(store, "Show"))
        if (const auto mode = toWholeNumber(*text); mode && *mode >= 1 && *mode <= 4)
            look.showMode = *mode;

    return look;
}

void ListAppearance::saveFont(SettingsStore &store) const
{
    store.SaveSetting(kSection, QStringLiteral("FontBold"), boolText(fontBold));
    store.SaveSetting(kSection, QStringLiteral("FontItalic"), boolText(fontItalic));
    store.SaveSetting(kSection, QStringLiteral("FontName"), fontName);
    store.SaveSetting(kSection, QStringLiteral("FontSize"), sizeText(fontSize));
    store.SaveSetting(kSection, QStringLiteral("FontStrikethru"), boolText(fontStrikethru));
    store.SaveSetting(kSection, QStringLiteral("FontUnderline"), boolText(fontUnderline));
    if (textColour)
        store.SaveSetting(kSection, QStringLiteral("Colour"), QString::number(*textColour));
}

QString ListAppearance::boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString ListAppearance::sizeText(double points)
{
    // The C locale keeps "." whatever the user's locale, so read() always agrees.
    return QLocale::c().toString(points, 'g', QLocale::FloatingPointShortest);
}

} // namespace kiro
