#include "theme/ThemeFonts.h"

#include "pdf/layout/FallbackFonts.h"
#include "theme/Theme.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Urdu is read in Nastaliq; the documents' Arabic face (Naskh-like) draws ہ and ے but not in the style
// an Urdu reader expects. Debian's fonts-noto-core holds it beside the other Noto files.
const QString kNastaliqFamily = u"Noto Nastaliq Urdu"_s;

QList<QString> nastaliqFiles() {
#ifdef Q_OS_WIN
    return {};
#else
    const QString folder = u"/usr/share/fonts/truetype/noto/"_s;
    return {folder + u"NotoNastaliqUrdu-Regular.ttf"_s, folder + u"NotoNastaliqUrdu-Bold.ttf"_s};
#endif
}

// The family made for the script of each interface language that Public Sans does not cover. One
// collection file holds the CJK faces; each language picks the forms of its own writing.
QString scriptFamily(const QString& code) {
    static const QHash<QString, QString> families{
        {u"ur"_s, kNastaliqFamily},           {u"ar"_s, u"Noto Sans Arabic"_s},
        {u"hi"_s, u"Noto Sans Devanagari"_s}, {u"bn"_s, u"Noto Sans Bengali"_s},
        {u"ja"_s, u"Noto Sans CJK JP"_s},     {u"zh"_s, u"Noto Sans CJK SC"_s},
        {u"ko"_s, u"Noto Sans CJK KR"_s},     {u"ru"_s, u"Noto Sans"_s},
    };
    return families.value(code);
}

} // namespace

int registerInterfaceFallbackFonts() {
    static const int registered = [] {
        QList<QString> files = layout::fallbackFontFiles();
        for (const QString& file : nastaliqFiles())
            if (QFileInfo::exists(file))
                files.append(file);
        int count = 0;
        for (const QString& file : files)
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
    for (const layout::FallbackFamily& fallback : layout::fallbackFamilies())
        families.append(QString::fromLatin1(fallback.family));
    families.append(kNastaliqFamily);
    families.removeDuplicates();
    return families;
}

QStringList currentInterfaceFamilies() {
    return interfaceFamilies(QLocale().name().section(u'_', 0, 0));
}

} // namespace covenly
