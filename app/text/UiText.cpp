/*
 * Turns an English wording into shown text through one shared lookup, or by filling placeholders
 * while that lookup is empty.
 */
#include "text/UiText.h"

namespace covenly {
namespace {

TextLookup& installedLookup() {
    static TextLookup lookup;
    return lookup;
}

} // namespace

QString fillPlaceholders(QString text, const TextParams& params) {
    // A later entry also fills a placeholder brought in by an earlier value: "{a}" with a = "{b}",
    // then b = 1, gives "1".
    for (const auto& [name, value] : params) {
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value.toString());
    }
    return text;
}

QString uiText(const QString& english, const TextParams& params) {
    const TextLookup& lookup = installedLookup();
    if (lookup) {
        return lookup(english, params);
    }
    return fillPlaceholders(english, params);
}

void setTextLookup(TextLookup lookup) {
    installedLookup() = std::move(lookup);
}

} // namespace covenly
