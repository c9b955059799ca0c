/*
 * Holds the language in use and carries each change through to texts, locale and listeners.
 * Start-up reads the remembered code, or falls back to the preferred languages, while a later
 * choice arrives directly; both end in the same load step, which publishes a new catalogue,
 * applies the locale and then signals a changed code. Lookups touch only the published pointer.
 * Start-up must come before a choice if that choice is to be remembered, because it supplies the
 * store.
 */
#include "l10n/LanguageCatalogue.h"

#include "base/Futures.h"
#include "l10n/ApplicationLocale.h"
#include "l10n/L10nLog.h"
#include "l10n/SupportedLanguages.h"
#include "l10n/SystemLanguage.h"
#include "platform/KeyValueStore.h"

#include <QFile>
#include <QFutureWatcher>
#include <QPromise>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The value of a finished store read; a cancelled read or one that threw counts as no value.
std::optional<QString> readResult(const QFuture<std::optional<QString>>& future) {
    // Asking a future for its result rethrows an exception stored in it, and a cancelled one may
    // hold no result at all, so both cases are handled here.
    try {
        if (future.isCanceled() || future.resultCount() == 0) {
            return std::nullopt;
        }
        return future.result();
    } catch (...) {
        qCWarning(lcL10n) << "reading the remembered language failed";
        return std::nullopt;
    }
}

// Calls done once the future has finished (at once when it already has), on the context's thread.
template <typename T, typename Done> void whenFinished(QObject* context, QFuture<T> future, Done done) {
    // Calling back directly, without the event loop, is what lets start-up return an already
    // finished future.
    if (future.isFinished()) {
        done(future);
        return;
    }
    // The context owns the watcher, so if the context is destroyed first the callback is dropped
    // with it.
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done]() mutable {
        done(watcher->future());
        watcher->deleteLater();
    });
    // Set only after connecting, so that the finished signal cannot be missed.
    watcher->setFuture(future);
}

} // namespace

// Starts as an empty catalogue, not a null pointer, because the lookup dereferences it unchecked
// even before the first load.
std::atomic<std::shared_ptr<const Catalogue>> LanguageCatalogue::s_catalogue{
    std::make_shared<const Catalogue>()};

LanguageCatalogue::LanguageCatalogue() = default;

LanguageCatalogue& LanguageCatalogue::instance() {
    static LanguageCatalogue catalogue;
    return catalogue;
}

QString LanguageCatalogue::lookUp(const QString& english, const TextParams& params) {
    // The local pointer keeps this catalogue alive while it is read, even if a load swaps in
    // another. Acquire pairs with the release in the store, so its contents are seen complete.
    const std::shared_ptr<const Catalogue> catalogue = s_catalogue.load(std::memory_order_acquire);
    return translateText(*catalogue, english, params);
}

void LanguageCatalogue::installLookup() {
    // Installed once: uiText may already be running on worker threads when a later load happens.
    if (!m_lookupInstalled) {
        setTextLookup(&LanguageCatalogue::lookUp);
        m_lookupInstalled = true;
    }
}

Catalogue LanguageCatalogue::readCatalogue(const QString& code) const {
    const QString folder = m_catalogueFolder.isEmpty() ? u":/assets/l10n"_s : m_catalogueFolder;
    QFile file(folder + u'/' + code + u".json"_s);
    // A file that cannot be opened gives an empty catalogue: the language still changes, but texts
    // stay English.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcL10n) << "no catalogue for" << code << file.errorString();
        return {};
    }
    bool ok = false;
    Catalogue catalogue = parseCatalogue(file.readAll(), &ok);
    if (!ok) {
        qCWarning(lcL10n) << "catalogue" << file.fileName() << "is not a JSON object; texts stay English";
    }
    return catalogue;
}

void LanguageCatalogue::load(const QString& code) {
    installLookup();
    const SupportedLanguage& language = supportedLanguage(normaliseLanguageCode(code));
    auto catalogue = std::make_shared<const Catalogue>(
        language.code == u"en"_s ? Catalogue() : readCatalogue(language.code));
    s_catalogue.store(std::move(catalogue), std::memory_order_release);
    applyApplicationLocale(language);
    // Loading the same code again still replaces the catalogue and locale, but sends no signal.
    if (m_current != language.code) {
        m_current = language.code;
        Q_EMIT currentChanged(m_current);
    }
}

QFuture<void> LanguageCatalogue::set(const QString& code) {
    load(code);
    // Without a store the switch still takes effect, for this run only.
    if (!m_store) {
        return readyFuture();
    }
    // Remembers what is in use now; when two changes overlap, the last one to finish decides.
    try {
        return m_store->write(rememberedLanguageKey.toString(), m_current);
    } catch (...) {
        qCWarning(lcL10n) << "the language choice could not be remembered";
        return readyFuture();
    }
}

QFuture<void> LanguageCatalogue::startUp(KeyValueStore* store) {
    installLookup();
    if (!m_languageMenuAvailable) {
        m_languageMenuAvailable = true;
        Q_EMIT languageMenuAvailableChanged(true);
    }
    m_store = store;

    // A QPromise can only be moved; sharing it lets the callback below be copied and still finish
    // the same promise.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();

    const auto finish = [this, promise](const std::optional<QString>& remembered) {
        QString code;
        if (remembered && !remembered->trimmed().isEmpty()) {
            code = remembered->trimmed();
        } else {
            code =
                m_preferredLanguages ? systemDefaultLanguage(*m_preferredLanguages) : systemDefaultLanguage();
        }
        load(code);
        promise->finish();
    };

    if (!store) {
        finish(std::nullopt);
        return future;
    }
    QFuture<std::optional<QString>> read;
    try {
        // The catch covers a throw from the call itself; a failure delivered through the future is
        // dealt with when its result is read.
        read = store->read(rememberedLanguageKey.toString());
    } catch (...) {
        qCWarning(lcL10n) << "the key-value store could not be opened";
        finish(std::nullopt);
        return future;
    }
    whenFinished(this, read,
                 [finish](const QFuture<std::optional<QString>>& done) { finish(readResult(done)); });
    return future;
}

void LanguageCatalogue::setCatalogueSourceForTesting(const QString& folder) {
    m_catalogueFolder = folder;
}

void LanguageCatalogue::setPreferredLanguagesForTesting(std::optional<QStringList> languages) {
    m_preferredLanguages = std::move(languages);
}

} // namespace covenly
