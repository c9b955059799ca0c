// The start-up load: the input is written as the stored FUZZ_DOCUMENT ("draft" or "history") in a
// scratch store folder and the real AppState::loadFromDevice reads it. Then the next save runs. What must
// hold: a readable document lands in the state exactly as the reader gives it, anything else shows the
// skip message and leaves the state as it was; the history never holds more than its limit; reading
// never changes the file; and saving after an unreadable document keeps that document's bytes aside
// instead of replacing them.

#include "FuzzSupport.h"

#include "model/ContractJson.h"
#include "state/AppState.h"
#include "storage/DocumentStoreText.h"
#include "storage/HistoryDocument.h"
#include "text/UiText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QStandardPaths>

#include <stdexcept>

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

const QString kDocument = QStringLiteral(FUZZ_DOCUMENT);
QString g_folder;

template <typename T> void settle(const QFuture<T>& future) {
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) {
        loop.exec();
    }
}

// The preview build at the end of the load is not what this target looks at; without fonts it fails at
// once, as a build failure does in the product.
QFuture<PdfFontSet> noFonts() {
    QPromise<PdfFontSet> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("no fonts in this run")));
    promise.finish();
    return promise.future();
}

// A version whose saved time cannot be read gets the time of reading, which differs between two reads.
ContractRecord withoutSavedTimes(ContractRecord record) {
    for (SavedVersion& version : record.versions) {
        version.savedAt = {};
    }
    return record;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    g_folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"covenly"_s);
    FUZZ_CHECK(g_folder.startsWith(fuzz::scratchFolder()), g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir(g_folder).removeRecursively();
    QDir().mkpath(g_folder);
    const QString path = g_folder + u'/' + kDocument + u".json"_s;
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), file.errorString());
        file.write(bytes);
    }

    AppState state(contractKind(), DocumentStore(u"covenly"_s), noFonts);
    const ContractRecord before = state.contract();
    settle(state.loadFromDevice());

    const QString skipped = uiText(u"A saved draft could not be read and was skipped."_s);
    // What the reader makes of the same bytes; the store reads UTF-8 only.
    std::optional<Json> parsed;
    if (const std::optional<QString> text = decodeDocumentText(bytes)) {
        parsed = parseJsonText(text->toUtf8());
    }
    const bool usable = parsed && (kDocument == u"draft"_s ? parsed->is_object() : parsed->is_array());

    FUZZ_CHECK(state.revision() == 1, QString::number(state.revision()));
    FUZZ_CHECK(state.savedContracts().size() <= state.kind().historyLimit,
               QString::number(state.savedContracts().size()));
    FUZZ_CHECK(!state.currentSavedId(), *state.currentSavedId());
    if (usable) {
        FUZZ_CHECK(state.statusMessage().isEmpty(), state.statusMessage());
        if (kDocument == u"draft"_s) {
            FUZZ_CHECK(withoutSavedTimes(state.contract()) == withoutSavedTimes(fromJson(*parsed)),
                       u"draft differs from its reading"_s);
        } else {
            FUZZ_CHECK(state.savedContracts().size() ==
                           historyFromJson(*parsed, state.kind(), state.kind().historyLimit).size(),
                       QString::number(state.savedContracts().size()));
            FUZZ_CHECK(state.contract() == before, u"history load changed the draft"_s);
        }
    } else {
        FUZZ_CHECK(state.statusMessage() == skipped, state.statusMessage());
        FUZZ_CHECK(state.contract() == before, u"an unreadable document changed the draft"_s);
        FUZZ_CHECK(state.savedContracts().isEmpty(), QString::number(state.savedContracts().size()));
    }
    FUZZ_CHECK(readFile(path) == bytes, u"reading changed the stored file"_s);

    // The next save of this document: never over bytes that could not be read.
    if (kDocument == u"draft"_s) {
        settle(state.saveDraft());
        FUZZ_CHECK(state.statusMessage() == uiText(u"Draft saved on this device"_s), state.statusMessage());
    } else {
        QFuture<bool> saved = state.saveToHistory();
        settle(saved);
        FUZZ_CHECK(saved.result(), state.statusMessage());
    }
    if (!usable) {
        bool kept = false;
        const QStringList aside =
            QDir(g_folder).entryList({kDocument + u".unreadable-*.json"_s}, QDir::Files);
        for (const QString& name : aside) {
            kept = kept || readFile(g_folder + u'/' + name) == bytes;
        }
        FUZZ_CHECK(kept, u"unreadable bytes not kept aside: "_s + aside.join(u", "_s));
    }
    return 0;
}
