/*
 * Moves stream data between its stored and its plain form: page contents are decoded for editing,
 * and compressed data is attached together with its filter name.
 */
#include "pdf/PdfStreams.h"

#include "pdf/StructureTree.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace covenly {

std::optional<QByteArray> inflatedStreamData(QPDFObjectHandle stream) {
    if (!stream.isStream())
        return std::nullopt;
    QPDFObjectHandle dict = stream.getDict();
    // An absent filter reads as null, so the raw bytes are already the plain ones; they are
    // copied, since the buffer goes at return.
    if (dict.getKey("/Filter").isNull() && !dict.hasKey("/DecodeParms")) {
        const std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        return QByteArray(reinterpret_cast<const char*>(raw->getBuffer()), qsizetype(raw->getSize()));
    }
    if (!dict.getKey("/Filter").isNameAndEquals("/FlateDecode") || dict.hasKey("/DecodeParms"))
        return std::nullopt;
    const std::shared_ptr<Buffer> raw = stream.getRawStreamData();
    return inflated(
        QByteArrayView(reinterpret_cast<const char*>(raw->getBuffer()), qsizetype(raw->getSize())));
}

void decodePageContents(QPDF& pdf) {
    // The new stream has no filter, which leaves its compression to the writer.
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages())
        page.getObjectHandle().replaceKey("/Contents", pdf.newStream(pageContent(page)));
}

void replaceWithDeflated(QPDFObjectHandle stream, const QByteArray& data, FlateLevel level) {
    replaceWithCompressed(stream, deflated(data, level));
}

void replaceWithCompressed(QPDFObjectHandle stream, const QByteArray& compressed) {
    // The null drops decode parameters of the former data, which would not fit the new bytes.
    stream.replaceStreamData(compressed.toStdString(), QPDFObjectHandle::newName("/FlateDecode"),
                             QPDFObjectHandle::newNull());
    stream.setFilterOnWrite(false);
}

} // namespace covenly
