// Preview speed: drawing one A4 page at the largest bitmap the preview uses, a whole pass for the
// sample, and the time from the last keystroke to new page images (the 400 ms pause included).

#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfFontSet.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewDocument.h"
#include "preview/PreviewPane.h"
#include "preview/RenderPass.h"
#include "state/AppState.h"
#include "state/StateAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPdfDocument>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using namespace covenly;

const QByteArray& samplePdf() {
    static const QByteArray bytes = renderContractPdf(sampleContract(), loadPdfFonts().result());
    return bytes;
}

void BM_RenderA4PageAt1520(benchmark::State& state) {
    auto document = openPdfForPreview(samplePdf(), kPreviewMaxBytes);
    const QSize pixels = pagePixelSize(760, 2, document->pagePointSize(0));
    for (auto _ : state) {
        std::optional<QImage> page = renderPdfPage(*document, 0, pixels.width(), pixels.height());
        benchmark::DoNotOptimize(page);
    }
    state.counters["width"] = pixels.width();
    state.counters["height"] = pixels.height();
}
BENCHMARK(BM_RenderA4PageAt1520)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// The rasteriser's own share of the above: its bitmap, still transparent, as it hands it over.
void BM_RasteriserAloneAt1520(benchmark::State& state) {
    auto document = openPdfForPreview(samplePdf(), kPreviewMaxBytes);
    const QSize pixels = pagePixelSize(760, 2, document->pagePointSize(0));
    for (auto _ : state) {
        QImage drawn = document->pdf().render(0, pixels);
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_RasteriserAloneAt1520)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

void BM_SamplePassAt760x2(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        std::optional<RenderedPages> rendered = renderPreviewPages(samplePdf(), 760, 2);
        pages = rendered ? int(rendered->pages.size()) : -1;
        benchmark::DoNotOptimize(rendered);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SamplePassAt760x2)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The whole road in the running program: an edit, scheduleSave's 400 ms pause, the PDF build, the render
// pass on the rasteriser's thread and the new images in the pane (760 wide, at the screen's pixel ratio).
void BM_LastKeystrokeToPageImages(benchmark::State& state) {
    AppState appState(contractKind(), DocumentStore(u"bench-preview"_s), loadPdfFonts);
    StateAccess::contract(appState) = sampleContract();
    PreviewPane pane(appState);
    pane.resize(800, 1000);
    pane.show();
    QEventLoop loop;
    auto waitUntil = [&](const std::function<bool()>& done) {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < 30000) {
            loop.processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    };
    // Warm up: the fonts, the PDF worker's font map and the first pages.
    const QFuture<void> first = appState.refreshPreview();
    if (!waitUntil(
            [&] { return first.isFinished() && pane.pageList() && !pane.pageList()->pages().isEmpty(); })) {
        state.SkipWithError("no first preview");
        return;
    }
    int edit = 0;
    for (auto _ : state) {
        PdfPageList* list = pane.pageList();
        const qint64 before = list->pages().first().cacheKey();
        appState.edit([&](ContractRecord& draft) {
            draft.agreementTitle = u"Website Design Agreement, draft "_s + QString::number(++edit);
        });
        QElapsedTimer sinceKeystroke;
        sinceKeystroke.start();
        if (!waitUntil([&] {
                return pane.pageList() && !pane.pageList()->pages().isEmpty() &&
                       pane.pageList()->pages().first().cacheKey() != before;
            })) {
            state.SkipWithError("no new pages");
            return;
        }
        state.SetIterationTime(sinceKeystroke.nsecsElapsed() / 1e9);
        // Let the autosave finish before the next keystroke.
        QElapsedTimer pause;
        pause.start();
        waitUntil([&] { return pause.elapsed() > 200; });
    }
    state.counters["pixelRatio"] = pane.pageList()->renderPixelRatio();
}
BENCHMARK(BM_LastKeystrokeToPageImages)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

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
