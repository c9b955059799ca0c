#pragma once

// The clauses of the archival standard (part 2, level B) that a machine can check on a finished file,
// read back through qpdf's library: the XMP metadata and its agreement with the document information,
// the conformance claim, the output intent and its profile, device colour, embedded fonts whose
// ToUnicode maps cover every code shown and whose widths match their programs, no .notdef shown, the
// file identifier and header, no encryption, scripts, launch actions, embedded or external files, and
// annotations that print and show.

#include <QByteArray>
#include <QStringList>

namespace covenly::test {

// Every clause the file breaks, one readable line each ("font F1 (ABCDEF+Name): code 0x0041 has no
// Unicode value"); empty when it meets them all.
QStringList archiveViolations(const QByteArray& pdf);

} // namespace covenly::test
