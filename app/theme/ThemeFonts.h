#pragma once

#include <QString>
#include <QStringList>

namespace covenly {

// Registers the interface's fallback fonts, by file, with the font database: the fallback families of the
// interface languages' scripts and a Nastaliq face for Urdu, as fontconfig finds them by name. What the
// interface draws then does not depend on what else the machine has installed. Once per run; returns how
// many files were registered.
int registerInterfaceFallbackFonts();

// The families the interface draws a language's texts with, in the order they are tried: Public Sans,
// then the font made for the language's script, then every other fallback family. languageCode is the
// ISO 639-1 code ("ur"); an unknown code gets the shared order.
QStringList interfaceFamilies(const QString& languageCode);

// interfaceFamilies() of the language of the default locale (the interface language).
QStringList currentInterfaceFamilies();

} // namespace covenly
