/*
 * Turns catalogue JSON into a table keyed by English text and looks texts up in it. A lookup tries
 * the whole text first, then the text with its first number replaced by a placeholder, and ends
 * with the English itself.
 */
#include "l10n/CatalogueText.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace covenly {

Catalogue parseCatalogue(const QByteArray& json, bool* ok) {
    Catalogue catalogue;
    // The last argument turns parse exceptions off; bad input gives a discarded value instead,
    // which the next check catches.
    const auto document = nlohmann::json::parse(json.cbegin(), json.cend(), nullptr, false);
    const bool isObject = !document.is_discarded() && document.is_object();
    if (ok) {
        *ok = isObject;
    }
    if (!isObject) {
        return catalogue;
    }
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            continue;
        }
        const auto& text = value.get_ref<const std::string&>();
        // An empty translation is left out so that the lookup falls back to English rather than
        // showing a blank.
        if (text.empty()) {
            continue;
        }
        catalogue.insert(QString::fromStdString(key), QString::fromStdString(text));
    }
    return catalogue;
}

qsizetype findFirstNumber(const QString& text, qsizetype* length) {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (!isDigit(text[start])) {
            continue;
        }
        qsizetype end = start + 1;
        // A trailing separator counts as part of the number: "Up to 1,200." gives start 6 and
        // length 6, full stop included.
        while (end < text.size() &&
               (isDigit(text[end]) || text[end] == QLatin1Char(',') || text[end] == QLatin1Char('.'))) {
            ++end;
        }
        *length = end - start;
        return start;
    }
    *length = 0;
    return -1;
}

QString translateText(const Catalogue& catalogue, const QString& english, const TextParams& params) {
    const auto found = catalogue.constFind(english);
    if (found != catalogue.cend()) {
        return fillPlaceholders(found.value(), params);
    }
    if (params.empty() && !catalogue.isEmpty()) {
        qsizetype length = 0;
        const qsizetype start = findFirstNumber(english, &length);
        if (start >= 0) {
            // "Add 3 guests" has start 4 and length 1, so the key is "Add {n} guests", and "3"
            // then replaces each {n} in the translation.
            const QString key = english.left(start) + u"{n}"_s + english.mid(start + length);
            const auto numbered = catalogue.constFind(key);
            if (numbered != catalogue.cend()) {
                return QString(numbered.value()).replace(u"{n}"_s, english.mid(start, length));
            }
        }
    }
    return fillPlaceholders(english, params);
}

} // namespace covenly
