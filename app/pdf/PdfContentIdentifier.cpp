/*
 * Feeds the number and content of the document's objects into one MD5 hash and stores the digest
 * in the trailer as both words of the /ID. Changes made after this call are not reflected in it.
 */
#include "pdf/PdfContentIdentifier.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <QCryptographicHash>

namespace covenly {

void setContentIdentifier(QPDF& document) {
    QPDFObjectHandle trailer = document.getTrailer();
    if (trailer.hasKey("/ID"))
        return;
    // Without an /Info this is 0 0, which no indirect object has, so nothing is skipped.
    const QPDFObjGen info = trailer.getKey("/Info").getObjGen();
    QCryptographicHash hash(QCryptographicHash::Md5);
    const auto add = [&hash](const std::string& text) {
        hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
    };
    // In the order of their numbers, which the steps before this one give the same way every time.
    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (object.getObjGen() == info)
            continue;
        add(object.getObjGen().unparse(' '));
        if (object.isStream()) {
            add(object.getDict().unparse());
            // The stream's bytes as stored, still compressed: the same content compressed
            // differently gives another identifier.
            const std::shared_ptr<Buffer> data = object.getRawStreamData();
            hash.addData(
                QByteArrayView(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())));
        } else {
            add(object.unparseResolved());
        }
    }
    const std::string id = hash.result().toStdString();
    QPDFObjectHandle words = QPDFObjectHandle::newArray();
    words.appendItem(QPDFObjectHandle::newString(id));
    words.appendItem(QPDFObjectHandle::newString(id));
    trailer.replaceKey("/ID", words);
}

} // namespace covenly
