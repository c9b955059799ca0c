// Saving the working draft, saving to the history, and reading a full history, on real files in a scratch
// data folder.

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "state/AppState.h"
#include "state/ContractKind.h"
#include "state/StateAccess.h"
#include "storage/DocumentKind.h"
#include "storage/DocumentStore.h"
#include "storage/HistoryDocument.h"
#include "support/MaximalContract.h"

#include <QCoreApplication>
#include <QEventLoop>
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

// Runs the event loop, where the state's continuations come back, until the future is done.
template <typename T> bool await(QFuture<T> future) {
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    try {
        future.waitForFinished();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The contract a case saves: range(0) is 0 for the sample, 1 for the largest the editor can make.
ContractRecord benchContract(const benchmark::State& state) {
    return state.range(0) == 0 ? sampleContract() : covenly::testing::maximalContract();
}

// The autosave of the working draft, through the state.
void BM_AutosaveDraft(benchmark::State& state) {
    AppState app;
    StateAccess::contract(app) = benchContract(state);
    for (auto _ : state) {
        QFuture<void> saved = app.saveDraft();
        if (!await(saved) || app.statusMessage() != u"Draft saved on this device"_s) {
            state.SkipWithError("draft not saved");
            break;
        }
    }
    state.counters["bytes"] = double(compactJsonText(toJson(app.contract())).size());
}
BENCHMARK(BM_AutosaveDraft)
    ->ArgNames({"largest"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Save in the header: the history, the link and the draft. range(1) entries of the same kind are already
// in the history; every round replaces the draft's own entry, as saving the same contract again does.
void BM_SaveToHistory(benchmark::State& state) {
    AppState app;
    const ContractRecord record = benchContract(state);
    for (int i = 0; i < state.range(1); ++i) {
        ContractRecord other = record;
        other.contractNumber = u"CTR-%1"_s.arg(i + 1, 4, 10, QChar(u'0'));
        StateAccess::savedContracts(app).append(
            {u"contract-%1"_s.arg(i + 1), Timestamp::nowLocal(), std::nullopt, other});
    }
    StateAccess::contract(app) = record;
    for (auto _ : state) {
        QFuture<bool> saved = app.saveToHistory();
        if (!await(saved) || !saved.result()) {
            state.SkipWithError("history not saved");
            break;
        }
    }
    state.counters["entries"] = double(app.savedContracts().size());
}
BENCHMARK(BM_SaveToHistory)
    ->ArgNames({"largest", "others"})
    ->Args({0, 0})
    ->Args({0, 14})
    ->Args({1, 0})
    ->Args({1, 14})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
                return DocumentUse::Refused;
            }
            *json = std::move(*parsed);
            return DocumentUse::Whole;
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
