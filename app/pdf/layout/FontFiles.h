#pragma once

#include <QByteArray>
#include <QList>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace covenly::layout {

// Makes font files given as bytes available to fontconfig (and so to Pango) for this process. Each
// distinct file is written once into a cache folder and added as an application font; calling again
// with the same bytes does nothing. Throws LayoutError when a file cannot be written or added.
void registerFontData(const QList<QByteArray>& fonts);

#ifndef _WIN32
// The fontconfig configuration that the PDF text is shaped with: the system's fonts plus the registered
// files. Created on first use.
FcConfig* pdfFontConfig();
#endif

// Grows every time new fonts are added, so that thread font maps know to rescan.
int registeredFontGeneration();

} // namespace covenly::layout
