#pragma once

#include "fonts/TextLanguage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace covenly {

// One fallback family and the font files that hold its regular and bold faces.
struct FallbackFamily {
    QByteArray family;
    QList<QString> files;
};

// The families every text falls back to after Public Sans, in the order they are tried: one for each
// script of fallbackScripts() that this machine has a font for, then emoji and symbols. Each is looked
// up by name through fontconfig once per process, or taken from an earlier run's look-up while the
// fonts are unchanged (fonts/FontLookupCache.h); a script none of whose families is installed takes
// the font fontconfig offers for its letters instead, and is missing when there is none. Noto Sans also
// holds the replacement mark U+FFFD, printed for a character that no family covers.
const QList<FallbackFamily>& fallbackFamilies();

// The families of the interface languages' scripts (and of emoji and symbols), in the same order.
QList<FallbackFamily> interfaceFallbackFamilies();

// The face for Urdu, which is read in Nastaliq: the Arabic family (Naskh-like) draws ہ and ے, but not in
// the style an Urdu reader expects. Empty files when it is not installed.
const FallbackFamily& nastaliqFamily();

// Every file of fallbackFamilies() and of the faces chosen by language (the CJK forms, Nastaliq).
QList<QString> fallbackFontFiles();

// "Public Sans, Noto Sans, …": the family list a PDF text is shaped with. A known language puts its
// own face before its script's family: Nastaliq before Arabic, the Japanese CJK face before the
// Chinese one.
QByteArray pdfFamilyList(TextLanguage language = {});

// The names of the scripts that no installed font covers ("Tamil"), in table order.
QStringList missingScripts();

// Notes a character that a document could not print. The first character of each missing script makes
// that script's name part of the next takeNewlyMissingScripts(); characters of covered scripts (a rare
// letter the script's font lacks) and of no script are not reported. Safe from any thread.
void noteUnprintedCharacter(char32_t c);

// The scripts noted since the last call, each once per process.
QStringList takeNewlyMissingScripts();

} // namespace covenly
