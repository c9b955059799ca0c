// Building the two documents: the sample contract with the fonts loaded, a contract at every list limit,
// one in Chinese, a full review log, and the first build on a thread whose font caches are still cold.

#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfWorker.h"
#include "pdf/ReviewLogPdf.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

// The first call blocks until the fonts are loaded; later calls, from whichever thread, get the
// same set. Benchmarks reach it before their timed loop, so loading is not measured.
const PdfFontSet& fonts() {
    static const PdfFontSet set = loadPdfFonts().result();
    return set;
}

// Appends whole seeds until the text is long enough, then cuts it to exactly `length`: a
// 28-character seed and length 300 give 11 copies, 308 characters, cut to 300. The seed must not
// be empty, or the loop would not end.
QString filler(int length, const QString& seed) {
    QString s;
    while (s.size() < length)
        s += seed;
    return s.left(length);
}

// Replaces the sample's sections and feedback and keeps its other fields. The sections alone come
// to 40 x 4000 = 160,000 characters.
ContractRecord maximalContract() {
    ContractRecord r = sampleContract();
    r.clauses.clear();
    for (int i = 0; i < 40; ++i)
        r.clauses.append(
            {u"Section heading "_s + QString::number(i + 1),
             filler(4000, u"The supplier delivers the agreed work in stages and reports on progress. "_s)});
    r.feedback.clear();
    for (int i = 0; i < 60; ++i)
        r.feedback.append({u"2025-03-07"_s, u"Scope"_s, filler(300, u"Please clarify this clause. "_s),
                           u"In review"_s, filler(200, u"Reworded in the next draft. "_s)});
    return r;
}

ContractRecord fullReviewLog() {
    ContractRecord r = maximalContract();
    // The list is not cleared first, so versions already in the sample stay ahead of these 20.
    for (int i = 0; i < 20; ++i) {
        SavedVersion v;
        v.label = u"Version "_s + QString::number(i + 1);
        v.note = u"Changes after the client's review round."_s;
        r.versions.append(v);
    }
    return r;
}

// Builds one throwaway document per thread, so the first timed iteration does not pay for filling
// the font caches. Each benchmark that measures a warm build calls it before its loop, which keeps
// the result the same when a filter runs that benchmark alone.
void warmThisThread() {
    // Per thread, because a build on one thread leaves another thread's caches cold.
    static thread_local bool warm = false;
    if (!warm)
        benchmark::DoNotOptimize(renderContractPdf(sampleContract(), fonts()));
    warm = true;
}

void BM_SampleContract(benchmark::State& state) {
    const ContractRecord r = sampleContract();
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
}
BENCHMARK(BM_SampleContract)->Unit(benchmark::kMillisecond);

void BM_MaximalContract(benchmark::State& state) {
    const ContractRecord r = maximalContract();
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
}
BENCHMARK(BM_MaximalContract)->Unit(benchmark::kMillisecond);

// Chinese text in every section: two CJK faces embedded, each a CFF program the finished file subsets
// again.
ContractRecord chineseContract() {
    ContractRecord r = sampleContract();
    r.partyAName = u"\u5317\u8fb0\u8bbe\u8ba1\u5de5\u4f5c\u5ba4"_s;
    for (int i = 0; i < r.clauses.size(); ++i)
        r.clauses[i] = {
            u"\u7b2c"_s + QString::number(i + 1) + u"\u6761 \u670d\u52a1\u8303\u56f4"_s,
            filler(600, u"\u5de5\u4f5c\u5ba4\u5c06\u63d0\u4f9b\u9700\u6c42\u8c03\u7814\u3001"
                        u"\u54cd\u5e94\u5f0f\u89c6\u89c9\u8bbe\u8ba1\u4ee5\u53ca\u4e0a\u7ebf"
                        u"\u652f\u6301\uff0c\u8d39\u7528\u5728\u4e0a\u7ebf\u524d\u4ed8\u6e05\u3002"_s)};
    return r;
}

void BM_ChineseContract(benchmark::State& state) {
    const ContractRecord r = chineseContract();
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
}
BENCHMARK(BM_ChineseContract)->Unit(benchmark::kMillisecond);

void BM_ReviewLog(benchmark::State& state) {
    const ContractRecord r = fullReviewLog();
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderReviewLogPdf(r, fonts()));
}
BENCHMARK(BM_ReviewLog)->Unit(benchmark::kMillisecond);

// A new thread: the warm-up document, then the sample contract, as after start-up.
void BM_FirstBuildOnFreshThread(benchmark::State& state) {
    const ContractRecord r = sampleContract();
    // Loads the fonts here, or the first worker's time would include it.
    fonts();
    for (auto _ : state) {
        double seconds = 0;
        std::thread worker([&] {
            // The clock runs inside the thread, so starting and joining it are not counted.
            const auto start = std::chrono::steady_clock::now();
            ContractRecord tiny;
            // Latin, Cyrillic, Arabic, Devanagari and CJK letters, so one tiny document takes the
            // layout through five scripts.
            tiny.clauses = {{u"Warm-up"_s,
                             u"Abc \u0410\u0431\u0432 \u0627\u0644\u0639 \u0939\u093f\u0902 \u65e5\u672c"_s}};
            benchmark::DoNotOptimize(renderContractPdf(tiny, fonts()));
            benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        // The join must come before `seconds` is read, since the worker writes it without a lock.
        worker.join();
        state.SetIterationTime(seconds);
    }
}
// Manual time makes the library use the value from SetIterationTime.
BENCHMARK(BM_FirstBuildOnFreshThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A word of N letters without a space in the Party A name, which the header, the party card, the
// signature block and every page footer show.
void BM_LongWordInPartyAName(benchmark::State& state) {
    ContractRecord r = sampleContract();
    r.partyAName = QString(qsizetype(state.range(0)), u'a');
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
}
BENCHMARK(BM_LongWordInPartyAName)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

// Every text field, and the heading and text of each of the five sections, at 100,000 letters.
void BM_EveryFieldAt100k(benchmark::State& state) {
    const QString word(100000, u'w');
    ContractRecord r = sampleContract();
    for (QString* field :
         {&r.agreementType, &r.contractNumber, &r.agreementTitle, &r.jurisdiction, &r.partyAName,
          &r.partyARepresentative, &r.partyAEmail, &r.partyAAddress, &r.partyBName, &r.partyBRepresentative,
          &r.partyBEmail, &r.partyBAddress, &r.partyASignatory, &r.partyASignatoryTitle, &r.partyBSignatory,
          &r.partyBSignatoryTitle, &r.versionLabel})
        *field = word;
    // The copies share one string buffer, so the 17 fields and 10 section strings hold 2.7 million
    // letters for the builder without 27 allocations here.
    r.clauses = QList<AgreementSection>(5, AgreementSection{word, word});
    warmThisThread();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderContractPdf(r, fonts()));
}
BENCHMARK(BM_EveryFieldAt100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, as they load fonts and build documents through Qt.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
