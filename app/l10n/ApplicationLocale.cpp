/*
 * Switches the process-wide locale, Qt's own control texts and the reading direction together. One
 * function-local record holds the installed translator and its code: each switch takes the old
 * translator out, tries to load a new one and sets the direction last. The query reads that same
 * record, so it reports what was really loaded, not what was asked for.
 */
#include "l10n/ApplicationLocale.h"

#include "l10n/L10nLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

struct ToolkitTranslation {
    std::unique_ptr<QTranslator> translator;
    QString code;
};

ToolkitTranslation& toolkitTranslation() {
    static ToolkitTranslation translation;
    return translation;
}

} // namespace

void applyApplicationLocale(const SupportedLanguage& language) {
    const QLocale locale(language.code);
    QLocale::setDefault(locale);

    ToolkitTranslation& installed = toolkitTranslation();
    // The application does not own an installed translator, so the record keeps it alive until it
    // has been taken out.
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator.get());
        installed.translator.reset();
        installed.code.clear();
    }
    if (language.code != u"en"_s) {
        auto translator = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // For "de" this looks for qtbase_de.qm; when loading fails the record stays empty.
        if (translator->load(locale, u"qtbase"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed.translator = std::move(translator);
            installed.code = language.code;
        } else {
            qCDebug(lcL10n) << "no toolkit translation for" << language.code << "in" << folder;
        }
    }

    // Set after the translator: an installed translation would otherwise choose the direction itself.
    QGuiApplication::setLayoutDirection(language.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

QString installedToolkitTranslation() {
    return toolkitTranslation().code;
}

} // namespace covenly
