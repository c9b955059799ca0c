// Finishing cairo's PDF on any bytes: it refuses them with a PdfError that says the PDF could not be
// finished, or gives a file it reads back as it is (finishing it again changes nothing).

#include "FuzzSupport.h"

#include "pdf/PdfError.h"
#include "pdf/PdfOutput.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DocumentInfo info{u"T (\u00e9)"_s, u"\ufeffA\\"_s};
    const QDateTime created(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    QByteArray written;
    try {
        written = finishedPdf(bytes, finishingSteps(info, created));
    } catch (const PdfError& e) {
        FUZZ_CHECK(e.message().startsWith(u"cannot finish the PDF: "_s), e.message());
        return 0;
    }
    FUZZ_CHECK(written.startsWith("%PDF-") && written.contains("%%EOF"), QString());
    try {
        FUZZ_CHECK(finishedPdf(written, finishingSteps(info, created)) == written, QString());
    } catch (const PdfError& e) {
        FUZZ_CHECK(false, u"its own output refused: "_s + e.message());
    }
    return 0;
}
