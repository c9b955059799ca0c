// Comparing two maximal contracts: 40 sections of 4,000 characters and 60 feedback items each.

#include "model/ContractJson.h"
#include "model/RecordComparison.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

constexpr int kSections = 40;
constexpr int kSectionChars = 4000;
constexpr int kFeedback = 60;

// Varied words, so that sections share many words as real clauses do without being alike.
QString sectionBody(int section) {
    static const QStringList words =
        u"the party shall provide services deliverables within days of notice payment "
        u"client approval written fees invoice schedule scope change request agreed "
        u"termination obligations confidential information"_s.split(u' ');
    QString body;
    for (int i = 0; body.size() < kSectionChars; ++i) {
        body += words[(i * 7 + section * 13 + i / 5) % words.size()];
        body += i % 17 == 16 ? u". "_s : u" "_s;
        if (i % 23 == 0)
            body += QString::number(section * 1000 + i) + u' ';
    }
    body.truncate(kSectionChars);
    return body;
}

ContractRecord maximalContract() {
    ContractRecord r = blankContract();
    r.clauses.clear();
    for (int s = 0; s < kSections; ++s)
        r.clauses.append({u"Section heading %1"_s.arg(s), sectionBody(s)});
    for (int f = 0; f < kFeedback; ++f)
        r.feedback.append({u"2026-03-01"_s, u"Area %1"_s.arg(f % 7),
                           u"Client question number %1 about the scope."_s.arg(f), u"Open"_s,
                           u"Answered in the call of week %1."_s.arg(f)});
    return r;
}

// A later version: a word changed in every section, two sections swapped, one renamed, one removed and
// one added, a field changed, ten feedback items settled, one removed and one added.
ContractRecord editedContract(const ContractRecord& base) {
    ContractRecord r = base;
    for (int s = 0; s < kSections; ++s)
        r.clauses[s].body.replace(s * 50, 8, u"changed words here"_s);
    r.clauses.swapItemsAt(3, 30);
    r.clauses[10].title = u"Renamed heading"_s;
    r.clauses.removeAt(20);
    r.clauses.insert(5, {u"New section"_s, sectionBody(99)});
    r.agreementTitle = u"Website redesign, phase two"_s;
    for (int f = 0; f < 10; ++f)
        r.feedback[f * 5].status = u"Resolved"_s;
    r.feedback.removeAt(7);
    r.feedback.append({u"2026-04-01"_s, u"Fees"_s, u"One more question."_s, u"Open"_s, QString()});
    return r;
}

void measure(benchmark::State& state, const ContractRecord& before, const ContractRecord& after) {
    for (auto _ : state) {
        RecordComparison c = compareRecords(before, after);
        benchmark::DoNotOptimize(c);
    }
}

void compareMaximalContracts(benchmark::State& state) {
    const ContractRecord before = maximalContract();
    const ContractRecord after = editedContract(before);
    measure(state, before, after);
}
BENCHMARK(compareMaximalContracts)->Unit(benchmark::kMillisecond);

// Every section rewritten in half of its words: the most work the word diff is given.
void compareRewrittenContracts(benchmark::State& state) {
    const ContractRecord before = maximalContract();
    ContractRecord after = before;
    for (int s = 0; s < kSections; ++s) {
        QStringList words = after.clauses[s].body.split(u' ');
        for (qsizetype w = 0; w < words.size(); w += 2)
            words[w] = u"rewritten"_s;
        after.clauses[s].body = words.join(u' ');
    }
    measure(state, before, after);
}
BENCHMARK(compareRewrittenContracts)->Unit(benchmark::kMillisecond);

void compareIdenticalContracts(benchmark::State& state) {
    const ContractRecord before = maximalContract();
    const ContractRecord after = deepCopy(before);
    measure(state, before, after);
}
BENCHMARK(compareIdenticalContracts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace covenly

BENCHMARK_MAIN();
