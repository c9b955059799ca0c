#pragma once

#include "fonts/FallbackFonts.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace covenly {

// What the look-up of the fallback fonts found (fonts/FallbackFonts.h).
struct ResolvedFonts {
    QList<FallbackFamily> families;
    QList<FallbackFamily> interfaceFamilies;
    // The family that covers each script, by QChar::Script.
    QHash<int, QByteArray> scriptFamily;
    // The faces chosen by language, in their table's order; a face that is not installed has no files.
    QList<FallbackFamily> faces;
    QStringList missingNames;
    QSet<int> missing;
    // Every script found in a family of its own (nothing missing, no other font standing in), and every
    // symbol family and language face found.
    bool complete = true;
};

// The look-up stored by an earlier run on this machine, when nothing it depends on has changed since:
// the fontconfig settings and cache folders, the font folders, the environment that points fontconfig
// elsewhere, and every file it found. Looking the fonts up takes several milliseconds, much of a short
// command's run; installing or removing a font package renews fontconfig's caches, and so the look-up.
std::optional<ResolvedFonts> storedLookup();

// Keeps a complete look-up for the next run; a failure to write only costs the next run the look-up. One
// that is not complete is made again on every run, so that a font installed for a missing script (in any
// folder fontconfig reads) is taken at once.
void storeLookup(const ResolvedFonts& fonts);

} // namespace covenly
