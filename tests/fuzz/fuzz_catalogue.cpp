// The catalogue loader: a catalogue file's bytes through the real LanguageCatalogue load (read from a
// scratch catalogue folder) and parseCatalogue, then lookups with and without placeholders. Every kept
// member is a non-empty text and is what a lookup of its key gives; a file that is not one JSON object
// gives no catalogue at all.

#include "FuzzSupport.h"

#include "l10n/CatalogueText.h"
#include "l10n/LanguageCatalogue.h"

#include <QDir>
#include <QFile>

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

QString g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    g_folder = fuzz::scratchFolder() + u"/catalogues"_s;
    QDir().mkpath(g_folder);
    LanguageCatalogue::instance().setCatalogueSourceForTesting(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool ok = true;
    const Catalogue catalogue = parseCatalogue(bytes, &ok);
    if (!ok) {
        FUZZ_CHECK(catalogue.isEmpty(), QString::number(catalogue.size()));
    }
    int checked = 0;
    for (auto it = catalogue.cbegin(); it != catalogue.cend() && checked < 50; ++it, ++checked) {
        FUZZ_CHECK(!it.value().isEmpty(), it.key());
        FUZZ_CHECK(translateText(catalogue, it.key(), {}) == it.value(), it.key());
        const TextParams params{{u"n"_s, 7}, {u"v"_s, u"1.0.5"_s}};
        FUZZ_CHECK(translateText(catalogue, it.key(), params) == fillPlaceholders(it.value(), params),
                   it.key());
    }

    // The input as an English text: the number fallback and the placeholders on arbitrary text.
    const QString english = fuzz::textOf(data, qMin<size_t>(size, 200));
    qsizetype length = 0;
    const qsizetype at = findFirstNumber(english, &length);
    FUZZ_CHECK(at < 0 || (length > 0 && at + length <= english.size()), english);
    (void)translateText(catalogue, english, {});
    (void)translateText(catalogue, english, {{u"n"_s, english}});

    // The real loader reads the same bytes as a language's file.
    {
        QFile file(g_folder + u"/de.json"_s);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(bytes);
    }
    LanguageCatalogue::instance().set(u"de"_s).waitForFinished();
    FUZZ_CHECK(LanguageCatalogue::instance().current() == u"de"_s, LanguageCatalogue::instance().current());
    if (!catalogue.isEmpty()) {
        const auto first = catalogue.cbegin();
        FUZZ_CHECK(uiText(first.key()) == first.value(), first.key());
    }
    (void)uiText(english);
    return 0;
}
