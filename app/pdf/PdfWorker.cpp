#include "pdf/PdfWorker.h"

#include "model/ContractRecord.h"
#include "pdf/ContractPdf.h"

#include "pdf/PdfLog.h"

#include <QCoreApplication>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// A build still running when the process ends would shape text while the text libraries free their
// tables at exit. The application's quit waits for the builds itself; this catches every other way out
// of the event loop (a test's end, a tool's return from main), bounded so that exit never hangs.
void finishBuildsBeforeExit() {
    constexpr int kWaitMs = 10000;
    PdfWorker::pool().waitForDone(kWaitMs);
}

} // namespace

OneThreadWorker& PdfWorker::worker() {
    // Lives as long as the process, like its thread.
    static auto* instance = [] {
        qAddPostRoutine(finishBuildsBeforeExit);
        return new OneThreadWorker(OneThreadWorker::Thread::Lasts);
    }();
    return *instance;
}

QFuture<void> PdfWorker::warmUp(PdfFontSet fonts) {
    return run([fonts = std::move(fonts)] {
        // Every weight and each fallback script once, so their faces are loaded too.
        ContractRecord record;
        record.partyAName = u"Warm-up"_s;
        record.clauses = {
            {u"Warm-up"_s, u"Abc \u0410\u0431\u0432 \u0627\u0644\u0639 \u0939\u093f\u0902 \u65e5\u672c"_s}};
        try {
            renderContractPdf(record, fonts);
        } catch (const std::exception& e) {
            qCWarning(lcPdf) << "PDF warm-up failed:" << e.what();
        }
    });
}

} // namespace covenly
