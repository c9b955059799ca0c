#pragma once

#include "text/UiText.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace covenly {

// English text -> translation for one language.
using Catalogue = QHash<QString, QString>;

// The members of a catalogue file whose values are non-empty texts. Anything that is not one JSON
// object (invalid JSON or UTF-8, an array, nothing) gives an empty catalogue and sets *ok to false.
Catalogue parseCatalogue(const QByteArray& json, bool* ok = nullptr);

// The first number in a text: an ASCII digit followed by any run of digits, commas and full stops.
// Returns its start, or -1, and its length in *length.
qsizetype findFirstNumber(const QString& text, qsizetype* length);

// The shown text for an English key: its translation, else the translation of the key with its first
// number replaced by "{n}" (only without params and with a non-empty catalogue), else the English text;
// then the params are filled in.
QString translateText(const Catalogue& catalogue, const QString& english, const TextParams& params);

} // namespace covenly
