#pragma once

#include <QByteArray>
#include <QList>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace covenly::layout {

// Makes font files given as bytes available to fontconfig (and so to Pango) for this process, beside the
// named fallback files (fonts/FallbackFonts.h). Each distinct file is written once into a cache folder;
// calling again with the same bytes does nothing. Throws LayoutError when a file cannot be written or added.
void registerFontData(const QList<QByteArray>& fonts);

#ifndef _WIN32
// The fontconfig configuration that the PDF text is shaped with: the registered files and the named
// fallback files, nothing else. Created on first use, read from fontconfig's cache after the first run.
FcConfig* pdfFontConfig();

// Every character that some font of pdfFontConfig() has.
const FcCharSet* pdfFontCoverage();

// Makes pdfFontConfig() the process's default configuration, for a process that shows no other text: the
// shaper's start-up then finds a configuration made and does not load every font of the system beside it.
// Not for a process with a widget toolkit, whose own fonts live in the default configuration.
void makePdfFontsProcessDefault();
#endif

// Grows every time new fonts are added, so that thread font maps know to rescan.
int registeredFontGeneration();

} // namespace covenly::layout
