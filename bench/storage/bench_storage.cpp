// Saving the working draft and reading a full history, on real files in a scratch data folder.

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "state/ContractKind.h"
#include "storage/DocumentKind.h"
#include "storage/DocumentStore.h"
#include "storage/HistoryDocument.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

// A logo of the given size in bytes, as the record holds it (Base64).
QString logoOfBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : bytes) {
        byte = char(random.bounded(256));
    }
    return QString::fromLatin1(bytes.toBase64());
}

// The sample draft: JSON form, compact text, written through the store and flushed to the device.
void BM_SaveSampleDraft(benchmark::State& state) {
    DocumentStore store(u"covenly"_s);
    const ContractRecord draft = sampleContract();
    for (auto _ : state) {
        const QString text = QString::fromUtf8(compactJsonText(toJson(draft)));
        QFuture<void> write = store.writeDocument(u"draft"_s, text);
        write.waitForFinished();
    }
}
BENCHMARK(BM_SaveSampleDraft)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A history of 15 entries, each with a logo of 150 KB: read, UTF-8 check, JSON decode and the entries.
void BM_LoadHistory15Logos(benchmark::State& state) {
    const DocumentKind kind = contractKind();
    DocumentStore store(u"covenly"_s);
    QList<SavedContractEntry> entries;
    for (int i = 0; i < 15; ++i) {
        ContractRecord record = sampleContract();
        record.contractNumber = u"CTR-%1"_s.arg(i + 1, 4, 10, QChar(u'0'));
        record.logo = logoOfBytes(150 * 1024);
        entries.append({newEntryId(kind), Timestamp::nowLocal(), std::nullopt, record});
    }
    const QString text = QString::fromUtf8(compactJsonText(historyToJson(entries)));
    store.writeDocument(u"history"_s, text).waitForFinished();
    state.counters["bytes"] = double(text.toUtf8().size());

    for (auto _ : state) {
        auto json = std::make_shared<Json>();
        QFuture<DocumentRead> read = store.inspectDocument(u"history"_s, [json](const QString& stored) {
            std::optional<Json> parsed = parseJsonText(stored.toUtf8());
            if (!parsed || !parsed->is_array()) {
                return false;
            }
            *json = std::move(*parsed);
            return true;
        });
        read.waitForFinished();
        const QList<SavedContractEntry> loaded = historyFromJson(*json, kind, kind.historyLimit);
        if (read.result().state != DocumentState::Read || loaded.size() != 15 ||
            loaded.last().data.logo.isEmpty()) {
            state.SkipWithError("history did not load");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadHistory15Logos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Never the user's own data folder.
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Brindle"_s);
    QCoreApplication::setApplicationName(u"Mailsift"_s);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
