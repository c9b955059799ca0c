#include "base/Futures.h"
#include "model/ContractJson.h"
#include "pdf/ContractPdf.h"
#include "state/AppState.h"

namespace covenly {

QFuture<PdfFontSet> AppState::fonts() {
    if (pdfFonts_)
        return readyFuture(*pdfFonts_);
    return fontLoader_().then(this, [this](PdfFontSet loaded) {
        pdfFonts_ = loaded;
        return loaded;
    });
}

QFuture<QByteArray> AppState::buildDraftPdf() {
    // The copy is taken now, so edits made while the fonts load or the build runs do not reach it.
    ContractRecord copy = deepCopy(contract_);
    return fonts()
        .then(this,
              [copy = std::move(copy)](PdfFontSet fonts) mutable {
                  return buildContractPdf(std::move(copy), std::move(fonts));
              })
        .unwrap();
}

} // namespace covenly
