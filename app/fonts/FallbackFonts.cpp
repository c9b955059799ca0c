#include "fonts/FallbackFonts.h"

#include <QFileInfo>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

#ifndef Q_OS_WIN
// Debian's folders for fonts-noto-core, fonts-noto-cjk and fonts-symbola.
const QString kNoto = u"/usr/share/fonts/truetype/noto/"_s;
const QString kNotoCjk = u"/usr/share/fonts/opentype/noto/"_s;
const QString kSymbola = u"/usr/share/fonts/truetype/ancient-scripts/"_s;

FallbackFamily noto(const char* family, const QString& stem) {
    return {QByteArray(family), {kNoto + stem + u"-Regular.ttf"_s, kNoto + stem + u"-Bold.ttf"_s}};
}
#endif

QList<FallbackFamily> makeFamilies() {
#ifdef Q_OS_WIN
    // Windows ships its own equivalents; they are registered by the system, not by file.
    return {{"Segoe UI", {}}, {"Nirmala UI", {}}, {"Yu Gothic UI", {}}, {"Segoe UI Emoji", {}}};
#else
    return {
        noto("Noto Sans", u"NotoSans"_s),
        noto("Noto Sans Arabic", u"NotoSansArabic"_s),
        noto("Noto Sans Hebrew", u"NotoSansHebrew"_s),
        noto("Noto Sans Devanagari", u"NotoSansDevanagari"_s),
        noto("Noto Sans Bengali", u"NotoSansBengali"_s),
        noto("Noto Sans Thai", u"NotoSansThai"_s),
        noto("Noto Sans Armenian", u"NotoSansArmenian"_s),
        noto("Noto Sans Georgian", u"NotoSansGeorgian"_s),
        {"Noto Sans CJK JP", {kNotoCjk + u"NotoSansCJK-Regular.ttc"_s, kNotoCjk + u"NotoSansCJK-Bold.ttc"_s}},
        {"Symbola", {kSymbola + u"Symbola_hint.ttf"_s}},
        {"Noto Sans Symbols",
         {kNoto + u"NotoSansSymbols-Regular.ttf"_s, kNoto + u"NotoSansSymbols-Bold.ttf"_s}},
        {"Noto Sans Symbols2", {kNoto + u"NotoSansSymbols2-Regular.ttf"_s}},
    };
#endif
}

} // namespace

const QList<FallbackFamily>& fallbackFamilies() {
    static const QList<FallbackFamily> families = makeFamilies();
    return families;
}

const FallbackFamily& nastaliqFamily() {
#ifdef Q_OS_WIN
    static const FallbackFamily family{"Noto Nastaliq Urdu", {}};
#else
    // Debian's fonts-noto-core holds it beside the other Noto files.
    static const FallbackFamily family = noto("Noto Nastaliq Urdu", u"NotoNastaliqUrdu"_s);
#endif
    return family;
}

QList<QString> existingFiles(const FallbackFamily& family) {
    QList<QString> files;
    for (const QString& file : family.files)
        if (QFileInfo::exists(file))
            files.append(file);
    return files;
}

QList<QString> fallbackFontFiles() {
    QList<QString> files;
    for (const FallbackFamily& family : fallbackFamilies())
        files += existingFiles(family);
    return files;
}

QByteArray pdfFamilyList() {
    QByteArray list = "Public Sans";
    for (const FallbackFamily& family : fallbackFamilies())
        list += ", " + family.family;
    return list;
}

} // namespace covenly
