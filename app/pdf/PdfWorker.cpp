#include "pdf/PdfWorker.h"

#include "model/ContractRecord.h"
#include "pdf/ContractPdf.h"

#include "pdf/PdfLog.h"

namespace covenly {

using namespace Qt::StringLiterals;

QThreadPool& PdfWorker::pool() {
    static QThreadPool* instance = [] {
        auto* p = new QThreadPool; // lives as long as the process, like its thread
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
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
