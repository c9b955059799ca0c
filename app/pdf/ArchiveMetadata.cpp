/*
 * Builds a document's XMP packet as text and returns a finishing step that stores it in the PDF.
 * Free texts pass first through archivableText, which replaces what XML cannot hold, and then
 * through xmlText, which escapes markup. The step keeps its own DocumentMetadata and builds the
 * packet when it runs.
 */
#include "pdf/ArchiveMetadata.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Judges one UTF-16 unit on its own, so surrogates pass; archivableText has to deal with them
// before it asks here.
bool allowedInXml(char16_t c) {
    return c >= 0x20 ? c != 0xfffe && c != 0xffff : c == u'\t' || c == u'\n' || c == u'\r';
}

// Element text: markup characters as entities, and the carriage return as a reference, which a reader
// would otherwise turn into a line feed.
QString xmlText(const QString& text) {
    // Escaping comes first: the other way round, the ampersand of "&#13;" would itself be escaped
    // and the reference would show as text.
    return text.toHtmlEscaped().replace(u'\r', u"&#13;"_s);
}

// The Z in the format is literal text, so the time must be converted to UTC first: 14:30 at +02:00
// is written as 12:30:00Z.
QString xmpDate(const QDateTime& time) {
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

} // namespace

QString archivableText(const QString& text) {
    QString result = text;
    // Each replacement swaps one unit for one unit, so the length and the index stay valid while
    // the text is edited.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A valid pair is stepped over whole. A high surrogate at the very end fails the bounds
        // test and is replaced by the next branch.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar(0xfffd);
        else if (!allowedInXml(c.unicode()))
            result[i] = u' ';
    }
    return result;
}

// The five values are filled in by a single arg call, which does not look for place markers in
// text it has just inserted; chained calls would let a title containing "%2" pull in the author.
QByteArray xmpPacket(const DocumentMetadata& m) {
    // The accessibility namespace is described the way the archival standard asks for every namespace
    // outside its predefined schemas.
    const QString packet =
        u"<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
        "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
        "    xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"\n"
        "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
        "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
        "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
        "   <dc:format>application/pdf</dc:format>\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "   <xmp:CreateDate>%3</xmp:CreateDate>\n"
        "   <xmp:CreatorTool>%4</xmp:CreatorTool>\n"
        "   <pdf:Producer>%5</pdf:Producer>\n"
        "   <pdfaid:part>2</pdfaid:part>\n"
        "   <pdfaid:conformance>B</pdfaid:conformance>\n"
        "   <pdfuaid:part>1</pdfuaid:part>\n"
        "   <pdfaExtension:schemas>\n"
        "    <rdf:Bag>\n"
        "     <rdf:li rdf:parseType=\"Resource\">\n"
        "      <pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
        "      <pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
        "      <pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
        "      <pdfaSchema:property>\n"
        "       <rdf:Seq>\n"
        "        <rdf:li rdf:parseType=\"Resource\">\n"
        "         <pdfaProperty:name>part</pdfaProperty:name>\n"
        "         <pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
        "         <pdfaProperty:category>internal</pdfaProperty:category>\n"
        "         <pdfaProperty:description>ISO 14289 part followed</pdfaProperty:description>\n"
        "        </rdf:li>\n"
        "       </rdf:Seq>\n"
        "      </pdfaSchema:property>\n"
        "     </rdf:li>\n"
        "    </rdf:Bag>\n"
        "   </pdfaExtension:schemas>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>"_s.arg(xmlText(archivableText(m.title)), xmlText(archivableText(m.author)),
                                      xmpDate(m.created), xmlText(archivableText(m.creator)),
                                      xmlText(archivableText(m.producer)));
    return packet.toUtf8();
}

PdfFinishingStep xmpMetadataStep(DocumentMetadata metadata) {
    return [metadata = std::move(metadata)](QPDF& pdf) {
        const QByteArray packet = xmpPacket(metadata);
        // The size is given explicitly, so the packet is copied by length and not up to a
        // terminator.
        QPDFObjectHandle stream = pdf.newStream(std::string(packet.constData(), size_t(packet.size())));
        // The dictionary is a handle to the stream's own one, so the keys set through it land on
        // the stream.
        QPDFObjectHandle dictionary = stream.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", stream);
    };
}

} // namespace covenly
