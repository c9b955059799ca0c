// The document-information writer on any bytes: it refuses them with a PdfError that says the PDF could not
// be finished, or gives a file it reads back as it is (the same information again changes nothing).

#include "FuzzSupport.h"

#include "pdf/PdfError.h"
#include "pdf/PdfInfoUpdate.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<PdfInfoEntry> info{{"Title", u"T (\u00e9)"_s}, {"Author", u"\ufeffA\\"_s}};
    QByteArray written;
    try {
        written = withPdfInfo(bytes, info, u"en"_s);
    } catch (const PdfError& e) {
        FUZZ_CHECK(e.message().startsWith(u"cannot finish the PDF: "_s), e.message());
        return 0;
    }
    FUZZ_CHECK(written.startsWith("%PDF-") && written.endsWith("%%EOF\n"), QString());
    try {
        FUZZ_CHECK(withPdfInfo(written, info, u"en"_s) == written, QString());
    } catch (const PdfError& e) {
        FUZZ_CHECK(false, u"its own output refused: "_s + e.message());
    }
    return 0;
}
