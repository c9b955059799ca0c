#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QPDF;

namespace covenly {

// One entry of a PDF's document information: its key without the slash, and its text.
struct PdfInfoEntry {
    QByteArray key;
    QString text;
};

// Makes `entries` the document's whole information, in place of whatever its writer put there.
void setDocumentInfo(QPDF& document, const QList<PdfInfoEntry>& entries);

} // namespace covenly
