#include "base/Futures.h"
#include "model/ContractJson.h"
#include "pdf/ContractPdf.h"
#include "state/AppState.h"

namespace covenly {

QFuture<PdfFontSet> AppState::fonts() {
    if (pdfFonts)
        return readyFuture(*pdfFonts);
    return fontLoader().then(this, [this](PdfFontSet loaded) {
        pdfFonts = loaded;
        return loaded;
    });
}

QFuture<QByteArray> AppState::buildDraftPdf() {
    // The copy is taken now, so edits made while the fonts load or the build runs do not reach it.
    ContractRecord copy = deepCopy(currentContract);
    return fonts()
        .then(this,
              [copy = std::move(copy)](PdfFontSet fonts) mutable {
                  return buildContractPdf(std::move(copy), std::move(fonts));
              })
        .unwrap();
}

} // namespace covenly
