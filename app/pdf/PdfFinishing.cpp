#include "pdf/PdfFinishing.h"

#include "pdf/PdfError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Whether "<number> <generation> obj" stands at `offset` of the file.
bool objectHeaderAt(const std::shared_ptr<InputSource>& input, qpdf_offset_t size, qpdf_offset_t offset,
                    QPDFObjGen object) {
    if (offset <= 0 || offset >= size)
        return false;
    input->seek(offset, SEEK_SET);
    QPDFTokenizer tokenizer;
    const QPDFTokenizer::Token number = tokenizer.readToken(input, "header", true);
    const QPDFTokenizer::Token generation = tokenizer.readToken(input, "header", true);
    const QPDFTokenizer::Token keyword = tokenizer.readToken(input, "header", true);
    return number.isInteger() && number.getValue() == std::to_string(object.getObj()) &&
           generation.isInteger() && generation.getValue() == std::to_string(object.getGen()) &&
           keyword.isWord("obj");
}

// cairo lists objects it reserved and never wrote, at whatever offset its output had reached then (where
// another object stands). Those are taken for what they are, absent: a reference to one reads as null.
// Reading them would find the other object and take the whole table for damaged.
void dropUnwrittenObjects(QPDF& document, const QByteArray& pdf) {
    Buffer bytes(reinterpret_cast<unsigned char*>(const_cast<char*>(pdf.constData())), size_t(pdf.size()));
    const auto input = std::make_shared<BufferInputSource>("document.pdf", &bytes);
    for (const auto& [object, entry] : document.getXRefTable())
        if (entry.getType() == 1 && !objectHeaderAt(input, pdf.size(), entry.getOffset(), object))
            document.replaceObject(object, QPDFObjectHandle::newNull());
}

} // namespace

QByteArray finishedPdf(const QByteArray& pdf, const std::vector<PdfFinishingStep>& steps) {
    try {
        QPDF document;
        // A file that needs mending is not ours to guess at: damage is refused, and so is anything the
        // library would only warn about.
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(false);
        document.processMemoryFile("document.pdf", pdf.constData(), size_t(pdf.size()));
        dropUnwrittenObjects(document, pdf);
        for (const PdfFinishingStep& step : steps)
            step(document);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        // The structure tree is hundreds of small dictionaries (a long review log's table holds a few
        // thousand cells); packed into compressed object streams they take a tenth of the room.
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        if (document.anyWarnings())
            throw PdfError(QString::fromUtf8(document.getWarnings().front().what()));
        const std::unique_ptr<Buffer> written(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
    } catch (const PdfError& e) {
        throw PdfError(u"cannot finish the PDF: "_s + e.message());
    } catch (const std::exception& e) {
        throw PdfError(u"cannot finish the PDF: "_s + QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
