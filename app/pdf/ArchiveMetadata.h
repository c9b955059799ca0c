#pragma once

#include "pdf/PdfFinishing.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace covenly {

// What a finished file says about itself, fixed once per file: the document information and the XMP
// metadata are both written from it, so the two agree.
struct DocumentMetadata {
    QString title;
    QString author;
    QString creator;
    QString producer;
    QDateTime created; // UTC, whole seconds
};

// `text` with what an XML document cannot hold made printable: control characters other than the tab and
// the line breaks, U+FFFE and U+FFFF become a space, a surrogate without its pair U+FFFD. Both the
// document information and the metadata take their texts through it.
QString archivableText(const QString& text);

// The XMP packet of the document: its title, author, creator tool, producer and creation time, the
// archival conformance it claims (part 2, level B) and its accessibility claim (part 1), with the
// description of the one namespace the archival standard does not define itself.
QByteArray xmpPacket(const DocumentMetadata& metadata);

// Puts the packet in the catalogue as its /Metadata stream, unfiltered, replacing any there was.
PdfFinishingStep xmpMetadataStep(DocumentMetadata metadata);

} // namespace covenly
