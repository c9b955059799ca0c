// Memory of the preview of a long agreement: the sample with all 40 sections filled (41 pages), shown in
// the real pane offscreen at 800 x 1000, read from /proc/self/status once its first pages are shown and
// again after scrolling through every page to the last and after an edit there. A process of its own, so that
// nothing else measured before it counts.

#include "model/Limits.h"
#include "model/SampleContract.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewPane.h"
#include "state/AppState.h"
#include "state/StateAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using namespace covenly;

// Long enough sections for 39 pages.
constexpr int kSectionLength = 4120;

ContractRecord fortySectionContract() {
    ContractRecord record = sampleContract();
    record.clauses.clear();
    const QString sentence =
        u"The provider delivers the work described in this section on the dates agreed in "
        u"writing, and the client reviews each delivery within five working days. "_s;
    for (int i = 0; i < kMaxSections; ++i) {
        QString body;
        while (body.size() < kSectionLength) {
            body += sentence;
        }
        record.clauses.append({u"Section heading %1"_s.arg(i + 1), body.left(kSectionLength)});
    }
    return record;
}

// A value of /proc/self/status in MiB: "VmRSS" now, "VmHWM" the highest so far.
double statusMiB(const char* key) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

// Every page whose box is in view shows its full-size image.
bool inViewIsSharp(const PdfPageList& list) {
    const QList<QImage> pages = list.pages();
    const int fullWidth = static_cast<int>(std::lround(list.renderWidth() * list.renderPixelRatio()));
    for (int i = 0; i < pages.size(); ++i) {
        if (list.pageBox(i).intersects(QRectF(list.rect())) && pages.at(i).width() != fullWidth) {
            return false;
        }
    }
    return !pages.isEmpty();
}

void BM_FortySectionPreviewMemory(benchmark::State& state) {
    AppState appState(contractKind(), DocumentStore(u"bench-preview-memory"_s), loadPdfFonts);
    StateAccess::contract(appState) = fortySectionContract();
    PreviewPane pane(appState);
    pane.resize(800, 1000);
    pane.show();
    for (auto _ : state) {
        const QFuture<void> build = appState.refreshPreview();
        if (!waitUntil(
                [&] { return build.isFinished() && pane.pageList() && inViewIsSharp(*pane.pageList()); })) {
            state.SkipWithError("no preview");
            return;
        }
        PdfPageList& list = *pane.pageList();
        state.counters["pages"] = list.pages().size();
        state.counters["shownRssMiB"] = statusMiB("VmRSS");
        state.counters["shownPeakMiB"] = statusMiB("VmHWM");
        // Down a view at a time, as paging through it, each step once its pages are drawn.
        QScrollBar* bar = list.scrollBar();
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            if (!waitUntil([&] { return inViewIsSharp(list); })) {
                state.SkipWithError("a page in view stayed unsharp");
                return;
            }
        }
        state.counters["scrolledRssMiB"] = statusMiB("VmRSS");
        // An edit there: the pages are drawn anew while the old ones are still shown.
        const qint64 lastBefore = list.pages().last().cacheKey();
        StateAccess::contract(appState).agreementTitle = u"Website Design Agreement, revised"_s;
        const QFuture<void> rebuild = appState.refreshPreview();
        if (!waitUntil([&] {
                return rebuild.isFinished() && pane.pageList() == &list &&
                       list.pages().last().cacheKey() != lastBefore && inViewIsSharp(list);
            })) {
            state.SkipWithError("no new pages after the edit");
            return;
        }
        state.counters["editedRssMiB"] = statusMiB("VmRSS");
        state.counters["peakMiB"] = statusMiB("VmHWM");
    }
}
BENCHMARK(BM_FortySectionPreviewMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
