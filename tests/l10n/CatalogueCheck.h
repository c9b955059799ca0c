#pragma once

// Checks catalogue files against the texts the sources pass to uiText.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace covenly::test {

// The C++ escapes that can appear inside a uiText key literal.
inline QString unescapeLiteral(const QString& literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != QLatin1Char('\\') || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const QChar next = literal[++i];
        if (next == QLatin1Char('n')) {
            text += QLatin1Char('\n');
        } else if (next == QLatin1Char('t')) {
            text += QLatin1Char('\t');
        } else if (next == QLatin1Char('u') && i + 4 < literal.size()) {
            text += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            text += next; // \" \\ \'
        }
    }
    return text;
}

struct SourceTexts {
    QStringList keys; // whole literals: uiText(u"..."_s) and uiText(u"..." u"..."_s), sorted, each once
    // Literals that only start a text built at run time, as in uiText(u"Now editing: "_s + label): the
    // scanner cannot know the whole key, so the catalogues carry the run-time keys of an allow-list.
    QStringList composedPrefixes;
};

// Every uiText key literal in the .cpp and .h files below the folder, and every one uiTextKey marks for a
// lookup the caller passes. Adjacent literals (a long text split over several source lines) are joined as
// the compiler joins them.
inline SourceTexts scanUiTexts(const QString& folder) {
    static const QRegularExpression call(
        QStringLiteral("\\buiText(?:Key)?\\(\\s*((?:u\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)_s(\\s*\\+)?"));
    static const QRegularExpression piece(QStringLiteral("u\"((?:[^\"\\\\]|\\\\.)*)\""));
    QSet<QString> keys;
    QSet<QString> prefixes;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(source); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            QString text;
            for (auto part = piece.globalMatch(found.captured(1)); part.hasNext();) {
                text += unescapeLiteral(part.next().captured(1));
            }
            (found.hasCaptured(2) ? prefixes : keys).insert(text);
        }
    }
    SourceTexts texts{QStringList(keys.cbegin(), keys.cend()),
                      QStringList(prefixes.cbegin(), prefixes.cend())};
    texts.keys.sort();
    texts.composedPrefixes.sort();
    return texts;
}

inline QStringList scanUiTextKeys(const QString& folder) {
    return scanUiTexts(folder).keys;
}

// The key uiText falls back to for a text that embeds a number: its first number replaced by "{n}".
inline std::optional<QString> numberKey(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\d[\\d,.]*"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QString(text).replace(match.capturedStart(), match.capturedLength(), QStringLiteral("{n}"));
}

inline QSet<QString> placeholdersOf(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z_][A-Za-z0-9_]*\\}"));
    QSet<QString> names;
    for (auto match = placeholder.globalMatch(text); match.hasNext();) {
        names.insert(match.next().captured(0));
    }
    return names;
}

struct CatalogueReport {
    QStringList errors;  // the file is broken or a translation changes the placeholders
    QStringList missing; // source texts that neither their own key nor their "{n}" key translates
    QStringList unused;  // keys that are neither source texts nor run-time keys
};

// `keys` are the texts of the sources, `runTimeKeys` the keys the sources build at run time (texts composed
// from parts, and "{n}" keys). A text counts as translated through its "{n}" key, as uiText looks it up.
inline CatalogueReport checkCatalogue(const QByteArray& json, const QStringList& keys,
                                      const QStringList& runTimeKeys = {}) {
    CatalogueReport report;
    const auto document = nlohmann::json::parse(json.cbegin(), json.cend(), nullptr, false);
    if (document.is_discarded()) {
        report.errors << QStringLiteral("not valid JSON (or not UTF-8)");
        return report;
    }
    if (!document.is_object()) {
        report.errors << QStringLiteral("not a JSON object");
        return report;
    }
    const QSet<QString> used =
        QSet<QString>(keys.cbegin(), keys.cend()) + QSet<QString>(runTimeKeys.cbegin(), runTimeKeys.cend());
    QSet<QString> translated;
    for (const auto& [name, value] : document.items()) {
        const QString key = QString::fromStdString(name);
        if (!used.contains(key)) {
            report.unused << key;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            continue;
        }
        const QString translation = QString::fromStdString(value.get<std::string>());
        if (placeholdersOf(key) != placeholdersOf(translation)) {
            report.errors << QStringLiteral("placeholders differ: \"%1\" -> \"%2\"").arg(key, translation);
        }
        translated.insert(key);
    }
    for (const QString& key : keys + runTimeKeys) {
        const std::optional<QString> fallback = numberKey(key);
        if (!translated.contains(key) && !(fallback && translated.contains(*fallback))) {
            report.missing << key;
        }
    }
    return report;
}

} // namespace covenly::test
