#pragma once

#include "l10n/CatalogueText.h"
#include "text/UiText.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace covenly {

class KeyValueStore;

// The language in use and its catalogue, one for the whole run. current() and the signals belong to the
// UI thread; the text lookup that uiText calls reads an immutable catalogue swapped atomically, so any
// thread may look texts up.
class LanguageCatalogue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool languageMenuAvailable READ languageMenuAvailable NOTIFY languageMenuAvailableChanged)

public:
    // The key of the remembered choice in the key-value store.
    static constexpr QStringView rememberedLanguageKey = u"qv.lang.v1";

    static LanguageCatalogue& instance();

    // The code of the language in use; "en" until start-up has loaded one.
    QString current() const { return m_current; }

    // True once start-up has run; the header shows the language menu only then.
    bool languageMenuAvailable() const { return m_languageMenuAvailable; }

    // Switches to the language (any code outside the supported ones means English), then remembers
    // current() in the store start-up was given. Finishes once the choice is written or has failed.
    QFuture<void> set(const QString& code);

    // The language start-up: installs the catalogue lookup behind uiText, makes the language menu
    // available, keeps the store (not owned; it must outlive this object), reads the remembered choice
    // (a failure counts as none), falls back to the system's preferred languages and loads that language.
    // When the store answers synchronously the returned future is already finished; otherwise it
    // finishes on the event loop of the calling (UI) thread.
    QFuture<void> startUp(KeyValueStore* store);

    // Catalogues are read from "<folder>/<code>.json" instead of the application's assets; an empty
    // folder restores the assets.
    void setCatalogueSourceForTesting(const QString& folder);
    // Start-up uses these instead of the system's preferred languages; none restores the system's.
    void setPreferredLanguagesForTesting(std::optional<QStringList> languages);

Q_SIGNALS:
    // Emitted only when the code changes, after the new catalogue is in place.
    void currentChanged(const QString& code);
    void languageMenuAvailableChanged(bool available);

private:
    LanguageCatalogue();

    // Replaces the catalogue whole, applies the locale and then sets current().
    void load(const QString& code);
    Catalogue readCatalogue(const QString& code) const;
    static QString lookUp(const QString& english, const TextParams& params);
    void installLookup();

    QString m_current = QStringLiteral("en");
    bool m_languageMenuAvailable = false;
    bool m_lookupInstalled = false;
    KeyValueStore* m_store = nullptr;
    QString m_catalogueFolder;
    std::optional<QStringList> m_preferredLanguages;
    static std::atomic<std::shared_ptr<const Catalogue>> s_catalogue;
};

} // namespace covenly
