#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace covenly {

// Placeholder values in the order they are filled in: {{u"v"_s, version}, {u"cur"_s, running}}.
using TextParams = std::vector<std::pair<QString, QVariant>>;

// The routine behind uiText: (English text, placeholder values) -> shown text.
using TextLookup = std::function<QString(const QString& english, const TextParams& params)>;

// Every user-visible text goes through here with its English wording as the key.
QString uiText(const QString& english, const TextParams& params = {});

// Marks an English text as a key of the catalogues that is looked up later, through a TextLookup the caller
// passes, rather than here; returns it as it is. The catalogue check reads it as it reads a uiText call.
inline QString uiTextKey(const QString& english) {
    return english;
}

// Replaces each "{name}" by its value, one entry after the other on the running result. Names without a
// value stay as written, braces included.
QString fillPlaceholders(QString text, const TextParams& params);

// Installs the routine uiText calls. Until one is installed, uiText only fills placeholders.
void setTextLookup(TextLookup lookup);

} // namespace covenly
