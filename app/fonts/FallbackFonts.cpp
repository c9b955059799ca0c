/*
 * Works out which installed fonts can draw text that Public Sans cannot, and hands them out as
 * families, files and PDF family lists. The font queries read one result held by resolved(), taken
 * from the stored look-up or made by resolveFonts() on first use and not changed afterwards.
 * Outside Windows, resolveFonts() asks fontconfig for the families in the script, symbol and
 * language tables; on Windows it lists fixed names without files. Uncovered scripts met in
 * documents are collected apart from that result, under a mutex, because that record changes while
 * the program runs.
 */
#include "fonts/FallbackFonts.h"

#include "fonts/FallbackScripts.h"
#include "fonts/FontLookupCache.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <utility>

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// A face chosen by the text's language, placed before the family of its script.
struct LanguageFace {
    TextLanguage language;
    QChar::Script script;
    const char* family;
};

// A position in this table is also the index into ResolvedFonts::faces, used by familyList() and
// nastaliqFamily(), which is why resolveFonts() appends a face even when it has no files. Stored
// look-ups keep the same positions and their key does not cover this table, so an added, removed
// or reordered entry needs a new kFormat. One entry must keep urdu set, since nastaliqFamily()
// uses its position without checking that it was found.
const QList<LanguageFace>& languageFaces() {
    static const QList<LanguageFace> faces{
        {{CjkForm::Simplified, false}, QChar::Script_Han, "Noto Sans CJK SC"},
        {{CjkForm::Traditional, false}, QChar::Script_Han, "Noto Sans CJK TC"},
        {{CjkForm::Japanese, false}, QChar::Script_Han, "Noto Sans CJK JP"},
        {{CjkForm::Korean, false}, QChar::Script_Han, "Noto Sans CJK KR"},
        {{CjkForm::None, true}, QChar::Script_Arabic, "Noto Nastaliq Urdu"},
    };
    return faces;
}

void appendOnce(QList<FallbackFamily>& families, const FallbackFamily& family) {
    const bool known = std::any_of(families.begin(), families.end(),
                                   [&](const FallbackFamily& f) { return f.family == family.family; });
    if (!known)
        families.append(family);
}

#ifdef Q_OS_WIN

// Windows ships its own equivalents; they are registered by the system, not by file.
ResolvedFonts resolveFonts() {
    // No files and no script families are recorded here. familyList() therefore skips the language
    // faces, and with nothing in missing, noteUnprintedCharacter() returns before it reports a
    // script.
    ResolvedFonts fonts;
    for (const char* family : {"Segoe UI", "Nirmala UI", "Yu Gothic UI", "Segoe UI Emoji"})
        fonts.families.append({QByteArray(family), {}});
    fonts.interfaceFamilies = fonts.families;
    for (const LanguageFace& face : languageFaces())
        fonts.faces.append({QByteArray(face.family), {}});
    return fonts;
}

#else

struct Face {
    QString file;
    int weight;
    int widthFromNormal;
};

// The string fontconfig hands out belongs to the pattern; decoding it into a QString makes a copy
// that outlives the font set.
QString stringOf(FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(font, object, 0, &value) == FcResultMatch
               ? QFile::decodeName(reinterpret_cast<const char*>(value))
               : QString();
}

int intOf(FcPattern* font, const char* object, int otherwise) {
    int value = otherwise;
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

bool boolOf(FcPattern* font, const char* object, bool otherwise) {
    FcBool value = otherwise;
    FcPatternGetBool(font, object, 0, &value);
    return value;
}

// Upright outline faces of fixed design: the weights a document asks for are Public Sans's own, and the
// fallback faces only need a regular and a bold.
bool plainFace(FcPattern* font) {
    return intOf(font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN && boolOf(font, FC_SCALABLE, true) &&
           !boolOf(font, FC_VARIABLE, false) && !stringOf(font, FC_FILE).isEmpty();
}

// The face of `faces` nearest to `weight` among those from `lowest` up, if any; of two as near, the
// first file by name, so that the choice does not depend on the order fontconfig lists them in.
std::optional<QString> nearest(const QList<Face>& faces, int weight, int lowest) {
    // With 200 as the target and 180 as the lowest, faces of 100, 180 and 210 give 210: 100 is
    // passed over, and 10 away is nearer than 20. When no face reaches the lowest weight the
    // result is empty, which is how a family without a bold face shows.
    const Face* best = nullptr;
    for (const Face& face : faces) {
        if (face.weight < lowest)
            continue;
        const int distance = std::abs(face.weight - weight);
        if (!best || distance < std::abs(best->weight - weight) ||
            (distance == std::abs(best->weight - weight) && face.file < best->file))
            best = &face;
    }
    return best ? std::optional(best->file) : std::nullopt;
}

// The files of the family's regular face and, when it has one, its bold face.
QList<QString> filesOfFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SCALABLE, FC_VARIABLE, nullptr);
    // Listing uses the family name as a filter, where matching would offer some other font
    // instead, so a family that is not installed yields no faces.
    FcFontSet* list = FcFontList(config, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    QList<Face> faces;
    for (int i = 0; list && i < list->nfont; ++i)
        if (FcPattern* font = list->fonts[i]; plainFace(font))
            faces.append({stringOf(font, FC_FILE), intOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR),
                          std::abs(intOf(font, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL)});
    if (list)
        FcFontSetDestroy(list);
    // Only the width nearest normal that the family has: a family may be a little narrow throughout.
    if (!faces.isEmpty()) {
        // Against a normal width of 100, a family with widths 100 and 75 keeps the faces at
        // distance 0 and drops those at 25. One that has only 87 keeps them all, at distance 13.
        const int nearestWidth =
            std::min_element(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
                return a.widthFromNormal < b.widthFromNormal;
            })->widthFromNormal;
        faces.removeIf([nearestWidth](const Face& face) { return face.widthFromNormal != nearestWidth; });
    }
    QList<QString> files;
    if (const std::optional<QString> regular = nearest(faces, FC_WEIGHT_REGULAR, 0)) {
        files.append(*regular);
        // A demi-bold face can serve as the bold, a medium one cannot. A family with only a bold
        // face has already given it as its regular, and the comparison below keeps that file from
        // being listed twice.
        const std::optional<QString> bold = nearest(faces, FC_WEIGHT_BOLD, FC_WEIGHT_DEMIBOLD);
        if (bold && *bold != *regular)
            files.append(*bold);
    }
    return files;
}

// The family fontconfig offers first for the letter, by the machine's own preferences, or empty.
QByteArray standInFamily(FcConfig* config, char32_t letter) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, letter);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    QByteArray family;
    for (int i = 0; sorted && i < sorted->nfont && family.isEmpty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* name = nullptr;
        // Sorting ranks fonts by closeness and does not promise that a font has the letter, so the
        // character set is checked too. The name is copied into family before the set that owns it
        // is destroyed.
        if (plainFace(font) && FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, letter) && FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
            family = reinterpret_cast<const char*>(name);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return family;
}

// A name counts as installed only when it yields a usable file, so a family with nothing but
// italic or variable faces falls through to the next name.
std::optional<FallbackFamily> findFamily(FcConfig* config, const QList<const char*>& names) {
    for (const char* name : names)
        if (QList<QString> files = filesOfFamily(config, name); !files.isEmpty())
            return FallbackFamily{QByteArray(name), std::move(files)};
    return std::nullopt;
}

ResolvedFonts resolveFonts() {
    ResolvedFonts fonts;
    // The machine's own configuration (FONTCONFIG_FILE included), apart from the process's current one,
    // which the documents' configuration may replace; it is needed only for these look-ups.
    // Without one (a broken configuration file), every script is missing and reported as such.
    FcConfig* config = FcInitLoadConfigAndFonts();
    QHash<QByteArray, FallbackFamily> found; // by the table's first family name, so each is looked up once
    for (const FallbackScript& script : fallbackScripts()) {
        // The five CJK entries share the key Noto Sans CJK SC, so the look-up made for Han serves
        // the other four. Entries with the same first family need the same alternatives, as only
        // the first entry's list is tried.
        const QByteArray key(script.families.value(0));
        if (!config) {
            fonts.complete = false;
            found.insert(key, {});
        } else if (!found.contains(key)) {
            std::optional<FallbackFamily> family = findFamily(config, script.families);
            if (!family) {
                fonts.complete = false;
                const QByteArray standIn = standInFamily(config, script.sample);
                if (!standIn.isEmpty())
                    family = FallbackFamily{standIn, filesOfFamily(config, standIn.constData())};
            }
            found.insert(key, family.value_or(FallbackFamily{}));
        }
        const FallbackFamily& family = found.value(key);
        if (family.files.isEmpty()) {
            fonts.missing.insert(script.script);
            if (!fonts.missingNames.contains(QLatin1String(script.name)))
                fonts.missingNames.append(QLatin1String(script.name));
            continue;
        }
        fonts.scriptFamily.insert(script.script, family.family);
        appendOnce(fonts.families, family);
        if (script.interface)
            appendOnce(fonts.interfaceFamilies, family);
    }
    for (const char* symbols : symbolFamilies()) {
        const std::optional<FallbackFamily> family = config ? findFamily(config, {symbols}) : std::nullopt;
        fonts.complete = fonts.complete && family;
        if (family) {
            appendOnce(fonts.families, *family);
            appendOnce(fonts.interfaceFamilies, *family);
        }
    }
    for (const LanguageFace& face : languageFaces()) {
        fonts.faces.append(
            {QByteArray(face.family), config ? filesOfFamily(config, face.family) : QList<QString>()});
        fonts.complete = fonts.complete && !fonts.faces.back().files.isEmpty();
    }
    if (config)
        FcConfigDestroy(config);
    return fonts;
}

#endif

const ResolvedFonts& resolved() {
    // Static initialisation lets one thread do the look-up while others wait, so callers on
    // several threads can share the result without a lock.
    static const ResolvedFonts fonts = [] {
        if (std::optional<ResolvedFonts> stored = storedLookup())
            return *std::move(stored);
        ResolvedFonts found = resolveFonts();
        storeLookup(found);
        return found;
    }();
    return fonts;
}

QByteArray familyList(TextLanguage language) {
    const ResolvedFonts& fonts = resolved();
    QList<QByteArray> names;
    for (const FallbackFamily& family : fonts.families)
        names.append(family.family);
    for (qsizetype i = 0; i < languageFaces().size(); ++i) {
        const LanguageFace& face = languageFaces()[i];
        const bool applies = (face.language.cjk != CjkForm::None && face.language.cjk == language.cjk) ||
                             (face.language.urdu && language.urdu);
        const QByteArray& own = fonts.faces[i].family;
        const QByteArray slot = fonts.scriptFamily.value(face.script);
        // Urdu turns "Noto Sans Arabic" into "Noto Nastaliq Urdu, Noto Sans Arabic". Simplified
        // Chinese changes nothing while its face is also the Han family. A face whose script has
        // no family in the list has no place to go and is left out.
        if (!applies || fonts.faces[i].files.isEmpty() || own == slot || !names.contains(slot))
            continue;
        names.removeAll(own);
        names.insert(names.indexOf(slot), own);
    }
    QByteArray list = "Public Sans";
    for (const QByteArray& name : names)
        list += ", " + name;
    return list;
}

// Guards both containers below. notedScripts only grows, so that a script is reported once, while
// newlyMissing is emptied at each take.
std::mutex notedMutex;
QSet<QString> notedScripts;
QStringList newlyMissing;

} // namespace

const QList<FallbackFamily>& fallbackFamilies() {
    return resolved().families;
}

QList<FallbackFamily> interfaceFallbackFamilies() {
    return resolved().interfaceFamilies;
}

const FallbackFamily& nastaliqFamily() {
    const qsizetype urdu = std::find_if(languageFaces().begin(), languageFaces().end(),
                                        [](const LanguageFace& face) { return face.language.urdu; }) -
                           languageFaces().begin();
    return resolved().faces[urdu];
}

QList<QString> fallbackFontFiles() {
    QList<QString> files;
    for (const FallbackFamily& family : fallbackFamilies())
        files += family.files;
    // Language faces can share files with the families above, as the Simplified face does with the
    // Han family, so these are checked for duplicates.
    for (const FallbackFamily& face : resolved().faces)
        for (const QString& file : face.files)
            if (!files.contains(file))
                files.append(file);
    return files;
}

QByteArray pdfFamilyList(TextLanguage language) {
    // Every combination is made once: a document asks for one with each text it shapes.
    static const auto lists = [] {
        // Indexed by the numeric value of CjkForm, which must run from 0 to 4, and by urdu as 0 or
        // 1.
        std::array<std::array<QByteArray, 2>, 5> made;
        for (int cjk = 0; cjk < 5; ++cjk)
            for (int urdu = 0; urdu < 2; ++urdu)
                made[cjk][urdu] = familyList({CjkForm(cjk), urdu == 1});
        return made;
    }();
    return lists[int(language.cjk)][language.urdu ? 1 : 0];
}

QStringList missingScripts() {
    return resolved().missingNames;
}

void noteUnprintedCharacter(char32_t c) {
    const QChar::Script script = QChar::script(c);
    const ResolvedFonts& fonts = resolved();
    if (!fonts.missing.contains(script))
        return;
    for (const FallbackScript& entry : fallbackScripts()) {
        if (entry.script != script)
            continue;
        const QString name = QLatin1String(entry.name);
        // Only the two shared containers need the lock; the font result and the script table are
        // constant by now.
        std::lock_guard lock(notedMutex);
        if (!notedScripts.contains(name)) {
            notedScripts.insert(name);
            newlyMissing.append(name);
        }
        return;
    }
}

QStringList takeNewlyMissingScripts() {
    std::lock_guard lock(notedMutex);
    // Leaves an empty list behind while notedScripts stays as it is, so a name taken here does not
    // come back.
    return std::exchange(newlyMissing, {});
}

} // namespace covenly
