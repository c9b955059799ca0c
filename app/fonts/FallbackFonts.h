#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace covenly {

// One fallback family and the font files that hold it, named so that what a document or the interface
// prints does not depend on what else a machine has installed. Every file comes from a Debian font
// package listed in the set-up's run dependencies; a file that is missing is left out.
struct FallbackFamily {
    QByteArray family;
    QList<QString> files;
};

// The families every text falls back to after Public Sans, in the order they are tried: Latin, Greek,
// Cyrillic and Vietnamese, then each further script of the interface languages and of Hebrew, Greek,
// Thai, Armenian and Georgian, then CJK, then emoji and symbols in outline form. Noto Sans also holds the
// replacement mark U+FFFD, printed for a character that no family covers.
const QList<FallbackFamily>& fallbackFamilies();

// The interface's face for Urdu, which is read in Nastaliq: the documents' Arabic family (Naskh-like) draws
// ہ and ے but not in the style an Urdu reader expects, so the documents leave it out.
const FallbackFamily& nastaliqFamily();

// The files of the family that exist on this machine, in order.
QList<QString> existingFiles(const FallbackFamily& family);

// The font files of fallbackFamilies() that exist on this machine, in order.
QList<QString> fallbackFontFiles();

// "Public Sans, Noto Sans, …": the family list every PDF text is shaped with.
QByteArray pdfFamilyList();

} // namespace covenly
