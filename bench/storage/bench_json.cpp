// Decoding stored JSON: arrays of many small values and objects with many keys, up to 8 MiB, where any
// reading step that is not linear in the input shows at once.

#include "model/ContractJson.h"

#include <benchmark/benchmark.h>

using namespace covenly;

namespace {

// Large enough to show a step that is not linear; the store's own limit is far larger.
constexpr qsizetype kLargeDocument = 8 << 20;

QByteArray emptyObjects(qsizetype count) {
    QByteArray text = "[";
    for (qsizetype i = 0; i < count; ++i)
        text += i ? ",{}" : "{}";
    return text + "]";
}

// An object of distinct keys filling `size` bytes.
QByteArray manyKeys(qsizetype size) {
    QByteArray text = "{";
    for (qsizetype i = 0; text.size() < size - 32; ++i)
        text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    return text + "}";
}

void parse(benchmark::State& state, const QByteArray& text) {
    for (auto _ : state) {
        std::optional<Json> parsed = parseJsonText(text);
        if (!parsed) {
            state.SkipWithError("not read");
            break;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes"] = double(text.size());
}

void BM_ArrayOfEmptyObjects(benchmark::State& state) {
    parse(state, emptyObjects(state.range(0)));
}
BENCHMARK(BM_ArrayOfEmptyObjects)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

void BM_ArrayOfEmptyObjectsAtEightMiB(benchmark::State& state) {
    parse(state, emptyObjects((kLargeDocument - 2) / 3));
}
BENCHMARK(BM_ArrayOfEmptyObjectsAtEightMiB)->Unit(benchmark::kMillisecond);

void BM_ObjectWithManyKeysAtEightMiB(benchmark::State& state) {
    parse(state, manyKeys(kLargeDocument));
}
BENCHMARK(BM_ObjectWithManyKeysAtEightMiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
