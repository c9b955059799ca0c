/*
 * Registers the fallback font files with Qt's font database and builds the ordered family lists
 * that text is drawn with. Both jobs read interfaceFallbackFamilies() and nastaliqFamily(), while
 * a small table picks the family that moves forward for a language. The lists hold names only, so
 * they don't show whether a file was loaded.
 */
#include "theme/ThemeFonts.h"

#include "fonts/FallbackFonts.h"
#include "theme/Theme.h"

#include <QFontDatabase>
#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

QString nastaliqFamilyName() {
    return QString::fromLatin1(nastaliqFamily().family);
}

// The family made for the script of each interface language that Public Sans does not cover. One
// collection file holds the CJK faces; each language picks the forms of its own writing.
QString scriptFamily(const QString& code) {
    static const QHash<QString, QString> families{
        {u"ur"_s, nastaliqFamilyName()},      {u"ar"_s, u"Noto Sans Arabic"_s},
        {u"hi"_s, u"Noto Sans Devanagari"_s}, {u"bn"_s, u"Noto Sans Bengali"_s},
        {u"ja"_s, u"Noto Sans CJK JP"_s},     {u"zh"_s, u"Noto Sans CJK SC"_s},
        {u"ko"_s, u"Noto Sans CJK KR"_s},     {u"ru"_s, u"Noto Sans"_s},
    };
    // A code without an entry gives an empty string, which interfaceFamilies() skips.
    return families.value(code);
}

} // namespace

int registerInterfaceFallbackFonts() {
    static const int registered = [] {
        QList<FallbackFamily> families = interfaceFallbackFamilies();
        families.append(nastaliqFamily());
        int count = 0;
        // A file that fails to load is left out of the count and doesn't stop the rest.
        for (const FallbackFamily& family : families)
            for (const QString& file : family.files)
                if (QFontDatabase::addApplicationFont(file) >= 0)
                    ++count;
        return count;
    }();
    return registered;
}

QStringList interfaceFamilies(const QString& languageCode) {
    QStringList families{QString::fromLatin1(kInterfaceFontFamily)};
    const QString own = scriptFamily(languageCode);
    if (!own.isEmpty())
        families.append(own);
    for (const FallbackFamily& fallback : interfaceFallbackFamilies())
        families.append(QString::fromLatin1(fallback.family));
    families.append(nastaliqFamilyName());
    // The first occurrence stays: for "ur" the Nastaliq family keeps second place and its later
    // copy goes.
    families.removeDuplicates();
    return families;
}

QStringList currentInterfaceFamilies() {
    // Cuts "zh_CN" down to "zh", and reads the default locale anew on each call.
    return interfaceFamilies(QLocale().name().section(u'_', 0, 0));
}

} // namespace covenly
