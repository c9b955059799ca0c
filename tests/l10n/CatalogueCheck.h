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

// Every key of a uiText(u"..."_s call in the .cpp and .h files below the folder, sorted, each once.
inline QStringList scanUiTextKeys(const QString& folder) {
    static const QRegularExpression call(QStringLiteral("uiText\\(\\s*u\"((?:[^\"\\\\]|\\\\.)*)\"_s"));
    QSet<QString> keys;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString source = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(source); match.hasNext();) {
            keys.insert(unescapeLiteral(match.next().captured(1)));
        }
    }
    QStringList sorted(keys.cbegin(), keys.cend());
    sorted.sort();
    return sorted;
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
    QStringList errors;  // the catalogue is broken: fails the check
    QStringList missing; // keys without a usable translation: reported
};

inline CatalogueReport checkCatalogue(const QByteArray& json, const QStringList& keys) {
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
    QSet<QString> translated;
    for (const auto& [name, value] : document.items()) {
        const QString key = QString::fromStdString(name);
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            continue;
        }
        const QString translation = QString::fromStdString(value.get<std::string>());
        if (placeholdersOf(key) != placeholdersOf(translation)) {
            report.errors << QStringLiteral("placeholders differ: \"%1\" -> \"%2\"").arg(key, translation);
        }
        translated.insert(key);
    }
    for (const QString& key : keys) {
        if (!translated.contains(key)) {
            report.missing << key;
        }
    }
    return report;
}

} // namespace covenly::test
