/*
 * Checks the bytes of a PDF against a set of archival rules and returns one line of text for each
 * breach found. archiveViolations() opens the file with qpdf and runs the parts in a fixed order:
 * file header and trailer, metadata, output intent, the walk over the objects, the walk over
 * painted content, and last the fonts. The output intent comes before both walks because its
 * result decides whether device RGB and gray are allowed. ContentWalk gathers the character codes
 * shown in each font while it reads pages, forms, patterns and annotations, and checkFont() then
 * compares those codes with the embedded program. The parts append to one shared list, and an
 * exception ends the run with a last line while the earlier ones are kept.
 */
#include "ArchiveClauses.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace covenly::test {

using namespace Qt::StringLiterals;

namespace {

using Handle = QPDFObjectHandle;

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// Gives the decoded bytes, with general filters such as Flate undone. The bytes are copied, so the
// result outlives qpdf's buffer. A stream that qpdf cannot decode to this level throws, which ends
// the whole check in the catch of archiveViolations().
QByteArray streamBytes(Handle stream) {
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
}

// Indirect objects are named by number so that a finding can be traced in the file; a direct
// object has no number of its own.
QString objectName(Handle object) {
    return object.isIndirect() ? u"object %1"_s.arg(object.getObjectID()) : u"a direct object"_s;
}

// ---- The XMP packet, read into a small tree ----

struct XmlNode {
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QList<XmlNode> children;

    bool is(QStringView wantedNs, QStringView wantedName) const {
        return ns == wantedNs && name == wantedName;
    }
    // Looks one level down and gives the first match, or null. The pointer leads into this node's
    // own list, so it is good just as long as the tree is neither changed nor destroyed.
    const XmlNode* child(QStringView wantedNs, QStringView wantedName) const {
        for (const XmlNode& c : children)
            if (c.is(wantedNs, wantedName))
                return &c;
        return nullptr;
    }
};

// Namespaces are compared as whole strings: some of these end in a slash and others in a hash, and
// a URI with the wrong ending is a different namespace.
const QString kRdf = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#"_s;
const QString kDc = u"http://purl.org/dc/elements/1.1/"_s;
const QString kXmp = u"http://ns.adobe.com/xap/1.0/"_s;
const QString kPdf = u"http://ns.adobe.com/pdf/1.3/"_s;
const QString kPdfaId = u"http://www.aiim.org/pdfa/ns/id/"_s;
const QString kExtension = u"http://www.aiim.org/pdfa/ns/extension/"_s;
const QString kSchema = u"http://www.aiim.org/pdfa/ns/schema#"_s;
const QString kProperty = u"http://www.aiim.org/pdfa/ns/property#"_s;
const QString kXmlNs = u"http://www.w3.org/XML/1998/namespace"_s;

// The namespaces the archival standard defines the properties of; any other needs an extension schema.
const QSet<QString>& predefinedNamespaces() {
    // Holds the two archival namespaces as well, so pdfaid:part or the extension schemas
    // themselves need no schema that describes them.
    static const QSet<QString> set = {kDc,
                                      kXmp,
                                      kPdf,
                                      kPdfaId,
                                      kExtension,
                                      u"http://ns.adobe.com/xap/1.0/rights/"_s,
                                      u"http://ns.adobe.com/xap/1.0/mm/"_s,
                                      u"http://ns.adobe.com/xap/1.0/bj/"_s,
                                      u"http://ns.adobe.com/xap/1.0/t/pg/"_s,
                                      u"http://ns.adobe.com/xmp/1.0/DynamicMedia/"_s,
                                      u"http://ns.adobe.com/photoshop/1.0/"_s,
                                      u"http://ns.adobe.com/camera-raw-settings/1.0/"_s,
                                      u"http://ns.adobe.com/tiff/1.0/"_s,
                                      u"http://ns.adobe.com/exif/1.0/"_s,
                                      u"http://ns.adobe.com/exif/1.0/aux/"_s};
    return set;
}

// Builds the tree with a stack of open elements under a nameless root, which is what comes back.
// On malformed XML the reader stops, the partial tree is dropped, and error receives the message
// with its line.
std::optional<XmlNode> parseXml(const QByteArray& xml, QString& error) {
    QXmlStreamReader reader(xml);
    XmlNode document;
    // The stack holds pointers into the children lists. They stay good because a list grows just
    // when its owner is the innermost open element, and at that moment none of its earlier
    // children is on the stack. Appending to an outer element while an inner one is open would
    // break this.
    QList<XmlNode*> open = {&document};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode node{
                reader.namespaceUri().toString(), reader.name().toString(), reader.attributes(), {}, {}};
            // The node is copied into the parent first and its address taken afterwards; a pointer
            // to the local variable would dangle once this case ends.
            open.last()->children.append(node);
            open.append(&open.last()->children.last());
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // The reader may hand over one run of text in several pieces, and child elements split
            // it too, so the pieces are joined.
            open.last()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString() + u" at line "_s + QString::number(reader.lineNumber());
        return std::nullopt;
    }
    return document;
}

// The properties of the packet's descriptions: simple ones by text, arrays by their items (an Alt's
// x-default item first), keyed by namespace and name.
struct Xmp {
    // A list rather than a single text, so that callers can tell a missing property (an empty
    // list) from one with several entries. When two descriptions give the same property, the later
    // one replaces the earlier.
    QMap<QPair<QString, QString>, QStringList> values;
    // The namespaces the extension schemas describe, with the properties each names.
    QMap<QString, QSet<QString>> described;
};

// Descends until it meets an rdf:Description and reads that one whole. It does not search below it
// for further descriptions, so a description nested inside a property is not taken for a set of
// properties of its own.
void collectDescriptions(const XmlNode& node, Xmp& xmp) {
    if (!node.is(kRdf, u"Description")) {
        for (const XmlNode& child : node.children)
            collectDescriptions(child, xmp);
        return;
    }
    // XMP lets a simple property stand as an attribute of the description. Attributes of RDF
    // itself, such as rdf:about, and those without a namespace are not properties and are left
    // out.
    for (const QXmlStreamAttribute& a : node.attributes)
        if (a.namespaceUri() != kRdf && !a.namespaceUri().isEmpty())
            xmp.values[{a.namespaceUri().toString(), a.name().toString()}] = {a.value().toString()};
    for (const XmlNode& property : node.children) {
        QStringList items;
        const XmlNode* array = nullptr;
        for (const QString& kind : {u"Alt"_s, u"Seq"_s, u"Bag"_s})
            if (!array)
                array = property.child(kRdf, kind);
        if (array) {
            for (const XmlNode& li : array->children) {
                // Callers compare the first item, so the default language has to lead: items in
                // the order "en", "x-default" are stored as "x-default", "en".
                if (li.attributes.value(kXmlNs, u"lang"_s) == u"x-default"_s)
                    items.prepend(li.text);
                else
                    items.append(li.text);
            }
        } else {
            items.append(property.text);
        }
        xmp.values[{property.ns, property.name}] = items;
    }
    // pdfaExtension:schemas / rdf:Bag / rdf:li, each schema's fields straight in the item or in a
    // description of its own.
    const auto fields = [](const XmlNode& li) -> const XmlNode& {
        const XmlNode* description = li.child(kRdf, u"Description");
        return description ? *description : li;
    };
    if (const XmlNode* schemas = node.child(kExtension, u"schemas"))
        if (const XmlNode* bag = schemas->child(kRdf, u"Bag"))
            for (const XmlNode& li : bag->children) {
                const XmlNode& schema = fields(li);
                const XmlNode* uri = schema.child(kSchema, u"namespaceURI");
                if (!uri)
                    continue;
                // The entry is made before the properties are looked for, so a schema that lists
                // none still counts as describing its namespace, and the later complaint is about
                // the property instead of the schema.
                QSet<QString>& names = xmp.described[uri->text];
                if (const XmlNode* properties = schema.child(kSchema, u"property"))
                    if (const XmlNode* seq = properties->child(kRdf, u"Seq"))
                        for (const XmlNode& p : seq->children)
                            if (const XmlNode* name = fields(p).child(kProperty, u"name"))
                                names.insert(name->text);
            }
}

// Turns a PDF date into UTC. Parts left out after the year fall back to January, the first day and
// midnight, and a date without a zone is read as UTC. Text of another form gives an invalid
// QDateTime, which the caller has to test for.
QDateTime pdfDate(const QString& text) {
    static const QRegularExpression form(
        u"^(?:D:)?(\\d{4})(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(\\d{2})?(?:(Z)|([+-])(\\d{2})'?(\\d{2})?'?)?$"_s);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const auto part = [&m](int i, int fallback) {
        // An optional group that did not take part in the match is captured as empty, and this is
        // where the fallback steps in.
        return m.captured(i).isEmpty() ? fallback : m.captured(i).toInt();
    };
    QDateTime time(QDate(part(1, 0), part(2, 1), part(3, 1)), QTime(part(4, 0), part(5, 0), part(6, 0)),
                   Qt::UTC);
    if (!m.captured(8).isEmpty()) {
        const int offset = (part(9, 0) * 60 + part(10, 0)) * 60;
        // The written time is local to its offset, so a positive offset is subtracted: 12:00 with
        // +02'00' has an offset of 7200 seconds and becomes 10:00 UTC, while 12:00 with -02'00'
        // becomes 14:00.
        time = time.addSecs(m.captured(8) == u"+"_s ? -offset : offset);
    }
    return time;
}

// Checks the stream's dictionary, then the raw packet, then the parsed properties. A missing
// stream or malformed XML ends the function early since the later steps need the tree; the other
// faults are noted and the check goes on.
void checkMetadata(QPDF& pdf, QStringList& out) {
    Handle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) {
        out << u"the catalogue has no /Metadata stream"_s;
        return;
    }
    Handle dictionary = metadata.getDict();
    if (!dictionary.getKey("/Type").isNameAndEquals("/Metadata") ||
        !dictionary.getKey("/Subtype").isNameAndEquals("/XML"))
        out << u"the metadata stream is not /Type /Metadata /Subtype /XML"_s;
    if (dictionary.hasKey("/Filter"))
        out << u"the metadata stream is filtered: "_s + fromStd(dictionary.getKey("/Filter").unparse());
    // The packet is judged as bytes before it is parsed, because its header and trailer are
    // processing instructions, which parseXml() does not keep in the tree.
    const QByteArray packet = streamBytes(metadata);
    static const QRegularExpression header(
        u"^<\\?xpacket begin=\"(\uFEFF)?\" id=\"W5M0MpCehiHzreSzNTczkc9d\"\\?>"_s);
    // The pattern is anchored at the first character and closes straight after the id, so leading
    // white space or a further attribute in the header is reported. White space after the trailer
    // is tolerated, since the packet is trimmed for that test.
    if (!header.match(QString::fromUtf8(packet)).hasMatch())
        out << u"the metadata does not start with an xpacket header of begin and id alone"_s;
    if (!packet.trimmed().endsWith("<?xpacket end=\"w\"?>") &&
        !packet.trimmed().endsWith("<?xpacket end=\"r\"?>"))
        out << u"the metadata does not end with an xpacket trailer"_s;

    QString error;
    const std::optional<XmlNode> tree = parseXml(packet, error);
    if (!tree) {
        out << u"the metadata is not well-formed XML: "_s + error;
        return;
    }
    Xmp xmp;
    collectDescriptions(*tree, xmp);
    // A property that is absent comes back as an empty list, so the comparisons below catch a
    // missing value, a wrong one and a repeated one alike.
    const auto value = [&xmp](const QString& ns, const QString& name) {
        return xmp.values.value({ns, name});
    };

    if (value(kPdfaId, u"part"_s) != QStringList{u"2"_s})
        out << u"pdfaid:part is not 2: "_s + value(kPdfaId, u"part"_s).join(u", "_s);
    if (value(kPdfaId, u"conformance"_s) != QStringList{u"B"_s})
        out << u"pdfaid:conformance is not B: "_s + value(kPdfaId, u"conformance"_s).join(u", "_s);

    // A property outside the predefined namespaces needs both a schema for its namespace and an
    // entry for its own name in that schema. The two cases are reported apart, the missing schema
    // first.
    for (auto it = xmp.values.cbegin(); it != xmp.values.cend(); ++it) {
        const auto& [ns, name] = it.key();
        if (predefinedNamespaces().contains(ns))
            continue;
        if (!xmp.described.contains(ns))
            out << u"the metadata namespace "_s + ns + u" has no extension schema"_s;
        else if (!xmp.described.value(ns).contains(name))
            out << u"the extension schema of "_s + ns + u" does not describe "_s + name;
    }

    // Each entry of the document information has its equal in the metadata.
    Handle info = pdf.getTrailer().getKey("/Info");
    // Ties a key of the information dictionary to its metadata property and says how the two are
    // compared: as instants when date is set, otherwise as text against the first item found.
    struct Pair {
        const char* key;
        QString ns;
        QString name;
        bool date;
        bool single; // the metadata holds a list that must be this one entry
    };
    const QList<Pair> pairs = {{"/Title", kDc, u"title"_s, false, false},
                               {"/Author", kDc, u"creator"_s, false, true},
                               {"/Subject", kDc, u"description"_s, false, false},
                               {"/Keywords", kPdf, u"Keywords"_s, false, false},
                               {"/Creator", kXmp, u"CreatorTool"_s, false, false},
                               {"/Producer", kPdf, u"Producer"_s, false, false},
                               {"/CreationDate", kXmp, u"CreateDate"_s, true, false},
                               {"/ModDate", kXmp, u"ModifyDate"_s, true, false}};
    // The comparison runs one way: an information entry must have its equal in the metadata, but a
    // metadata property without an information entry is not reported. Without an information
    // dictionary the loop skips each pair.
    for (const Pair& pair : pairs) {
        if (!info.isDictionary() || !info.hasKey(pair.key))
            continue;
        const QString expected = fromStd(info.getKey(pair.key).getUTF8Value());
        const QStringList found = value(pair.ns, pair.name);
        const QString what = QString::fromLatin1(pair.key + 1);
        if (found.isEmpty()) {
            out << u"the metadata has no equal of the information's "_s + what;
        } else if (pair.single && found.size() != 1) {
            out << u"the metadata's "_s + pair.name + u" has "_s + QString::number(found.size()) +
                       u" entries where the information's "_s + what + u" is one"_s;
        } else if (pair.date) {
            const QDateTime ours = pdfDate(expected);
            const QDateTime theirs = QDateTime::fromString(found.first(), Qt::ISODate);
            // Both sides must parse before they are compared, or two invalid dates could pass as
            // equal. The comparison is of moments in time, so the same instant written with
            // different offsets is accepted.
            if (!ours.isValid() || !theirs.isValid() || ours != theirs)
                out << u"the information's "_s + what + u" "_s + expected +
                           u" differs from the metadata's "_s + found.first();
        } else if (found.first() != expected) {
            out << u"the information's "_s + what + u" \""_s + expected +
                       u"\" differs from the metadata's \""_s + found.first() + u'"';
        }
    }
}

// ---- The file as a whole ----

void checkFile(const QByteArray& bytes, QPDF& pdf, QStringList& out) {
    static const QRegularExpression version(u"^%PDF-1\\.[0-7]\\r?\\n"_s);
    // Latin-1 turns each byte into one character, so the length of the match below can serve as a
    // byte offset: "%PDF-1.7" with a bare line feed is 9 long, and the comment has to begin at
    // byte 9, or at 10 after a carriage return and line feed.
    const QString head = QString::fromLatin1(bytes.left(32));
    const QRegularExpressionMatch m = version.match(head);
    if (!m.hasMatch()) {
        out << u"the header is not %PDF-1.0 to %PDF-1.7 on a line of its own"_s;
    } else {
        const QByteArray comment = bytes.mid(m.capturedLength(), 5);
        const bool binary =
            comment.size() == 5 && comment[0] == '%' &&
            std::all_of(comment.begin() + 1, comment.end(), [](char c) { return uchar(c) > 127; });
        if (!binary)
            out << u"the header is not followed by a comment of four bytes above 127"_s;
    }
    Handle trailer = pdf.getTrailer();
    if (trailer.hasKey("/Encrypt"))
        out << u"the file is encrypted"_s;
    Handle id = trailer.getKey("/ID");
    // The order of the tests matters, as the items are asked for after the value is known to be an
    // array of two.
    if (!id.isArray() || id.getArrayNItems() != 2 || !id.getArrayItem(0).isString() ||
        !id.getArrayItem(1).isString())
        out << u"the trailer has no /ID of two strings"_s;
}

// ---- The output intent ----

// Whether the file has an archival output intent with an RGB profile; reports what is wrong with it.
bool checkOutputIntent(QPDF& pdf, QStringList& out) {
    // The return value settles how both walks treat DeviceRGB and DeviceGray. It is true as soon
    // as one intent passes the whole chain of tests, even when another was reported.
    Handle intents = pdf.getRoot().getKey("/OutputIntents");
    std::optional<QPDFObjGen> profileSeen;
    bool rgb = false;
    if (intents.isArray())
        for (Handle intent : intents.aitems()) {
            // Intents of other kinds may stand beside the archival one and are passed over.
            if (!intent.isDictionary() || !intent.getKey("/S").isNameAndEquals("/GTS_PDFA1"))
                continue;
            if (!intent.getKey("/OutputConditionIdentifier").isString())
                out << u"the output intent has no /OutputConditionIdentifier"_s;
            Handle profile = intent.getKey("/DestOutputProfile");
            if (!profile.isStream()) {
                out << u"the output intent has no /DestOutputProfile stream"_s;
                continue;
            }
            // Profiles are compared by object identity, not by content: two intents that name
            // separate but equal streams are reported.
            if (profileSeen && *profileSeen != profile.getObjGen())
                out << u"the output intents name different profiles"_s;
            profileSeen = profile.getObjGen();
            Handle n = profile.getDict().getKey("/N");
            const QByteArray icc = streamBytes(profile);
            // The fields sit at fixed places in the ICC header: major version at byte 8, device
            // class at 12, colour space at 16 and the signature "acsp" at 36. mid() gives a short
            // or empty result on a truncated profile, so these reads can come before the size
            // test.
            const QByteArray space = icc.mid(16, 4);
            const QByteArray deviceClass = icc.mid(12, 4);
            // The size test leads the chain because the next branch indexes byte 8 directly. The
            // chain reports just the first fault of a profile; the 132 bytes are the header of 128
            // and the tag count of 4.
            if (icc.size() < 132 || icc.mid(36, 4) != "acsp")
                out << u"the output profile is not an ICC profile"_s;
            else if (uchar(icc[8]) > 4)
                out << u"the output profile's version %1 is above 4"_s.arg(uchar(icc[8]));
            else if (deviceClass != "mntr" && deviceClass != "prtr")
                out << u"the output profile is of class "_s + QString::fromLatin1(deviceClass);
            else if (!n.isInteger() || n.getIntValue() != 3 || space != "RGB ")
                out << u"the output profile is not an RGB profile of /N 3"_s;
            else
                rgb = true;
        }
    if (!profileSeen)
        out << u"the catalogue has no /GTS_PDFA1 output intent"_s;
    return rgb;
}

// ---- Every object, whatever refers to it ----

const QSet<QString>& forbiddenActions() {
    static const QSet<QString> set = {u"Launch"_s,     u"Sound"_s,      u"Movie"_s,      u"ResetForm"_s,
                                      u"ImportData"_s, u"JavaScript"_s, u"Hide"_s,       u"SetOCGState"_s,
                                      u"Rendition"_s,  u"Trans"_s,      u"GoTo3DView"_s, u"GoToR"_s,
                                      u"GoToE"_s,      u"SubmitForm"_s};
    return set;
}

const QSet<QString>& blendModes() {
    static const QSet<QString> set = {
        u"Normal"_s,    u"Compatible"_s, u"Multiply"_s,   u"Screen"_s,    u"Overlay"_s,   u"Darken"_s,
        u"Lighten"_s,   u"ColorDodge"_s, u"ColorBurn"_s,  u"HardLight"_s, u"SoftLight"_s, u"Difference"_s,
        u"Exclusion"_s, u"Hue"_s,        u"Saturation"_s, u"Color"_s,     u"Luminosity"_s};
    return set;
}

// Searches objects for forbidden keys, names and actions. ContentWalk uses the same instance, so a
// finding from a content stream goes through the same filter for repeats.
struct ObjectWalk {
    bool rgbIntent;
    QStringList& out;
    QSet<QString> reported;

    // One place can hold the same fault many times, for instance a colour operator used throughout
    // a page. The full line is the key, so the fault is listed once for each place.
    void report(const QString& line) {
        if (!reported.contains(line)) {
            reported.insert(line);
            out << line;
        }
    }

    // Takes the name with its slash, as qpdf gives it. DeviceCMYK is reported whatever the intent,
    // because the intent accepted here is RGB; the other two device spaces are faults just when
    // that intent is lacking.
    void name(const std::string& value, const QString& where) {
        if (value == "/DeviceCMYK")
            report(u"DeviceCMYK in "_s + where);
        else if (!rgbIntent && (value == "/DeviceRGB" || value == "/DeviceGray"))
            report(fromStd(value).mid(1) + u" in "_s + where + u" without an RGB output intent"_s);
    }

    // Judges a dictionary by its own keys, without knowing what kind of object it is. The stream
    // argument is needed because /F means an external file in a stream's dictionary but something
    // else elsewhere, such as the flags of an annotation.
    void dictionary(Handle d, bool stream, const QString& where) {
        for (const char* key : {"/JS", "/JavaScript", "/AA", "/EF", "/EmbeddedFiles", "/RichMedia", "/OPI",
                                "/Alternates", "/TR", "/HTP"})
            if (d.hasKey(key))
                report(QString::fromLatin1(key) + u" in "_s + where);
        if (d.hasKey("/TR2") && !d.getKey("/TR2").isNameAndEquals("/Default"))
            report(u"/TR2 in "_s + where);
        Handle type = d.getKey("/Type");
        if (type.isNameAndEquals("/EmbeddedFile") || type.isNameAndEquals("/Filespec"))
            report(u"a file specification in "_s + where);
        Handle s = d.getKey("/S");
        // /S is used by many kinds of dictionary, not just actions. That does no harm, since a
        // value counts only if it is one of the forbidden action names or Named; an output
        // intent's /GTS_PDFA1 passes through.
        if (s.isName()) {
            const QString action = fromStd(s.getName()).mid(1);
            if (forbiddenActions().contains(action))
                report(u"a "_s + action + u" action in "_s + where);
            static const QSet<QString> named = {u"NextPage"_s, u"PrevPage"_s, u"FirstPage"_s, u"LastPage"_s};
            if (action == u"Named"_s &&
                !named.contains(fromStd(d.getKey("/N").isName() ? d.getKey("/N").getName() : "").mid(1)))
                report(u"a named action other than page navigation in "_s + where);
        }
        Handle subtype = d.getKey("/Subtype");
        if (subtype.isNameAndEquals("/PS") || d.hasKey("/PS") || subtype.isNameAndEquals("/Ref"))
            report(u"a PostScript or reference XObject in "_s + where);
        if (subtype.isNameAndEquals("/Image") && d.getKey("/Interpolate").isBool() &&
            d.getKey("/Interpolate").getBoolValue())
            report(u"an image asks for interpolation in "_s + where);
        Handle bm = d.getKey("/BM");
        if (bm.isName() && !blendModes().contains(fromStd(bm.getName()).mid(1)))
            report(u"the blend mode "_s + fromStd(bm.getName()) + u" in "_s + where);
        if (stream) {
            for (const char* key : {"/F", "/FFilter", "/FDecodeParms"})
                if (d.hasKey(key))
                    report(u"a stream with external data in "_s + where);
            // The filter may be a single name or an array of names. Searching its written form
            // covers both without telling them apart.
            const std::string filters = d.getKey("/Filter").unparse();
            if (filters.find("/LZWDecode") != std::string::npos ||
                filters.find("/Crypt") != std::string::npos)
                report(u"an LZW or crypt filter in "_s + where);
        }
    }

    // Stays inside one indirect object. The caller passes the objects of the file one by one with
    // top set, so a reference met on the way is not followed: it is visited in its own turn,
    // findings carry the right object number, and circular references such as page and parent
    // cannot loop.
    void walk(Handle object, const QString& where, bool top) {
        if (object.isIndirect() && !top)
            return;
        if (object.isName()) {
            name(object.getName(), where);
        } else if (object.isArray()) {
            for (Handle item : object.aitems())
                walk(item, where, false);
        } else if (object.isDictionary() || object.isStream()) {
            Handle d = object.isStream() ? object.getDict() : object;
            dictionary(d, object.isStream(), where);
            // Just the values are walked. A key that happens to read /DeviceRGB or /DeviceCMYK is
            // therefore not taken for the use of that colour space.
            for (auto [key, value] : d.ditems())
                walk(value, where, false);
        }
    }
};

// ---- Fonts ----

// The tables of a TrueType font program that tell a glyph's advance and a character's glyph.
class TrueType {
public:
    explicit TrueType(QByteArray data)
        : data_(std::move(data)) {
        // The table directory starts at byte 12 with records of 16 bytes: a tag of four, a
        // checksum, then offset and length, which is why the offset is read at 8 and the length at
        // 12 within the record.
        const int tables = u16(4);
        for (int i = 0; i < tables; ++i) {
            const int record = 12 + 16 * i;
            tables_[data_.mid(record, 4)] = {int(u32(record + 8)), int(u32(record + 12))};
        }
        if (tables_.contains("head"))
            unitsPerEm_ = u16(tables_["head"].first + 18);
        if (tables_.contains("hhea"))
            metrics_ = u16(tables_["hhea"].first + 34);
    }
    // Must be asked before advance(), which divides by unitsPerEm_ and counts back from metrics_.
    // Both stay 0 when their table is missing or cut short.
    bool valid() const { return unitsPerEm_ > 0 && metrics_ > 0 && tables_.contains("hmtx"); }
    double advance(int glyph) const {
        // Glyphs past the last full entry share its advance, as in a monospaced font: with 3
        // entries, glyph 10 reads entry 2. The result is scaled to thousandths of an em, the unit
        // of PDF widths, so 1229 units of 2048 give about 600.1.
        const int entry = std::min(glyph, metrics_ - 1);
        return u16(tables_.value("hmtx").first + 4 * entry) * 1000.0 / unitsPerEm_;
    }
    // The glyph of `code` in the (platform, encoding) subtable, format 4 or 0; 0 when it has none.
    int glyph(int platform, int encoding, uint code) const {
        // The first subtable with the wanted pair decides the answer, even if it is of a format
        // not read here. The default of -1 marks a missing table, as a table's offset is not
        // expected to be negative.
        const int cmap = tables_.value("cmap", {-1, 0}).first;
        if (cmap < 0)
            return 0;
        for (int i = 0, n = u16(cmap + 2); i < n; ++i) {
            if (u16(cmap + 4 + 8 * i) != uint(platform) || u16(cmap + 6 + 8 * i) != uint(encoding))
                continue;
            // Subtable offsets count from the start of the cmap table, not from the start of the
            // file.
            const int table = cmap + int(u32(cmap + 8 + 8 * i));
            if (u16(table) == 0)
                return code < 256 ? uchar(data_[table + 6 + int(code)]) : 0;
            if (u16(table) != 4)
                return 0;
            const int segments = u16(table + 6) / 2;
            // Format 4 holds four parallel arrays of two-byte values, one per segment. The extra 2
            // before the start codes skips a padding word after the end codes.
            const int ends = table + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
            for (int s = 0; s < segments; ++s) {
                // Segments are sorted by end code, so the first one that ends at or after the code
                // is the sole candidate. If it starts after the code, the code falls in a gap
                // between segments and has no glyph.
                if (code > u16(ends + 2 * s))
                    continue;
                const uint start = u16(starts + 2 * s);
                if (code < start)
                    return 0;
                const int delta = u16(deltas + 2 * s), rangeOffset = u16(offsets + 2 * s);
                // The addition wraps at 65536, which is how a delta can lower a code: 0x41 is 65,
                // and with a delta of 65507 the sum 65572 wraps to glyph 36.
                if (rangeOffset == 0)
                    return int((code + uint(delta)) & 0xffff);
                // The range offset counts from the place where it is itself stored, so that
                // address is part of the sum. A code two past the segment's start then reads 4
                // bytes further on. A stored 0 means no glyph and must not have the delta added.
                const int at = offsets + 2 * s + rangeOffset + 2 * int(code - start);
                const int g = u16(at);
                return g == 0 ? 0 : (g + delta) & 0xffff;
            }
            return 0;
        }
        return 0;
    }

private:
    // Reads a big-endian value. A place before or after the data gives 0, so a truncated table
    // shows up as zeros, which valid() and the glyph lookup treat as missing.
    uint u16(int at) const {
        return at >= 0 && at + 2 <= data_.size() ? uint(uchar(data_[at]) << 8 | uchar(data_[at + 1])) : 0;
    }
    uint u32(int at) const { return u16(at) << 16 | u16(at + 2); }
    QByteArray data_;
    QMap<QByteArray, QPair<int, int>> tables_;
    int unitsPerEm_ = 0;
    int metrics_ = 0;
};

// WinAnsi's codes 0x80 to 0x9f; the rest of the encoding is Latin-1 (0 where it has no character).
uint winAnsiUnicode(uint code) {
    // Indexed by the code less 0x80: 0x80 gives entry 0, the euro sign, and 0x95 gives entry 21,
    // the bullet 0x2022. Codes outside this stretch are returned as they are.
    static const uint high[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                  0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    return code >= 0x80 && code < 0xa0 ? high[code - 0x80] : code;
}

// A ToUnicode map read into codes and their text.
QMap<uint, QString> toUnicode(const QByteArray& cmap) {
    const auto code = [](const QString& hex) { return hex.toUInt(nullptr, 16); };
    // The text is UTF-16 with the high byte first. A character outside the basic plane arrives as
    // two units, which join to a surrogate pair in the string; a lone last byte is ignored.
    const auto text = [](const QString& hex) {
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        QString s;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            s.append(QChar(char16_t(uchar(bytes[i]) << 8 | uchar(bytes[i + 1]))));
        return s;
    };
    QMap<uint, QString> map;
    // Latin-1 gives each byte a character, so patterns can run over the map whatever else it
    // holds. They match lazily and across lines, which keeps a block from running on into the next
    // one.
    const QString source = QString::fromLatin1(cmap);
    static const QRegularExpression charBlock(u"beginbfchar(.*?)endbfchar"_s,
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rangeBlock(u"beginbfrange(.*?)endbfrange"_s,
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pair(u"<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]*)>"_s);
    static const QRegularExpression range(
        u"<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]*>|\\[[^\\]]*\\])"_s);
    static const QRegularExpression hex(u"<([0-9A-Fa-f]*)>"_s);
    for (const QRegularExpressionMatch& block : charBlock.globalMatch(source))
        for (const QRegularExpressionMatch& m : pair.globalMatch(block.captured(1)))
            map[code(m.captured(1))] = text(m.captured(2));
    for (const QRegularExpressionMatch& block : rangeBlock.globalMatch(source))
        for (const QRegularExpressionMatch& m : range.globalMatch(block.captured(1))) {
            const uint first = code(m.captured(1)), last = code(m.captured(2));
            const QString target = m.captured(3);
            // A range names its targets in one of two ways: an array with one text for each code,
            // counted up from the first, or a single text that is counted up along with the code.
            if (target.startsWith(u'[')) {
                uint c = first;
                for (const QRegularExpressionMatch& item : hex.globalMatch(target))
                    map[c++] = text(item.captured(1));
            } else {
                QString base = text(target.mid(1, target.size() - 2));
                // Just the last unit of the text moves: the range 0x41 to 0x43 with the target
                // 0061 gives a, b and c. The limit on c - first keeps a malformed range from
                // running for billions of codes, and from looping without end if last is the
                // largest uint.
                for (uint c = first; c <= last && c - first < 0x10000 && !base.isEmpty(); ++c) {
                    QString s = base;
                    s[s.size() - 1] = QChar(char16_t(base.back().unicode() + (c - first)));
                    map[c] = s;
                }
            }
        }
    return map;
}

// A code absent from the map arrives here as an empty string. A text of just U+0000, U+FEFF or
// U+FFFE counts as absent too, since it stands for no character.
bool meaningful(const QString& text) {
    return !text.isEmpty() && text != QString(QChar(0)) && text != QString(QChar(0xfeff)) &&
           text != QString(QChar(0xfffe));
}

// What the content showed in one font. resourceName keeps its slash and is that of the latest Tf.
// The set removes repeats and sorts the codes, so messages list them in rising order.
struct FontUse {
    Handle font;
    QString resourceName;
    std::set<uint> codes;
};

// Interprets content streams as far as fonts, shown text and colour go. Both maps are keyed by
// object identity: fonts collects uses across the whole document, and walked keeps a stream from
// being read twice.
struct ContentWalk {
    bool rgbIntent;
    ObjectWalk& objects;
    std::map<QPDFObjGen, FontUse> fonts;
    std::set<QPDFObjGen> walked;

    // Feeds parsed tokens to operation(). One instance serves one page or one content stream and
    // holds its current font, so a font chosen inside a form does not change that of the content
    // which draws it.
    class Callbacks : public QPDFObjectHandle::ParserCallbacks {
    public:
        Callbacks(ContentWalk& walk, Handle resources, QString where)
            : walk_(walk)
            , resources_(resources)
            , where_(std::move(where)) {}
        void handleObject(QPDFObjectHandle object) override {
            if (!object.isOperator()) {
                // Operands come before their operator, so they are held until it arrives. Clearing
                // them after the call is what keeps each operator's list to its own operands.
                operands_.push_back(object);
                return;
            }
            walk_.operation(object.getOperatorValue(), operands_, resources_, font_, where_);
            operands_.clear();
        }
        void handleEOF() override {}

    private:
        ContentWalk& walk_;
        Handle resources_;
        Handle font_;
        QString where_;
        std::vector<Handle> operands_;
    };

    void content(Handle stream, Handle resources, const QString& where) {
        // The stream is marked before it is read, so a form that draws itself, directly or through
        // others, ends here. A form shared by several pages is read once, under the place and
        // resources of its first use.
        if (stream.isIndirect() && !walked.insert(stream.getObjGen()).second)
            return;
        if (!resources.isDictionary())
            resources = Handle::newDictionary();
        Callbacks callbacks(*this, resources, where);
        Handle::parseContentStream(stream, &callbacks);
        unpainted(resources, where);
    }

    // The content a resource dictionary holds that no painting operator names: soft masks, patterns.
    void unpainted(Handle resources, const QString& where) {
        // A page does not pass through content(), so archiveViolations() calls this for it
        // separately. The entries are read whether or not the content selects them. /SMask may
        // also be a name, which holds no content, hence the test for a dictionary.
        for (auto [name, state] : resources.getKey("/ExtGState").ditems())
            if (state.isDictionary() && state.getKey("/SMask").isDictionary()) {
                Handle group = state.getKey("/SMask").getKey("/G");
                if (group.isStream())
                    content(group, group.getDict().getKey("/Resources"), where + u" (soft mask)"_s);
            }
        for (auto [name, pattern] : resources.getKey("/Pattern").ditems())
            if (pattern.isStream())
                content(pattern, pattern.getDict().getKey("/Resources"), where + u" (pattern)"_s);
    }

    // Splits a shown string into character codes. Composite fonts are read as two bytes each, high
    // byte first, so the bytes 00 41 give 0x0041; other fonts use one. That fits the identity
    // encodings, and checkFont() turns away composite fonts with another encoding before it uses
    // the codes.
    void text(Handle font, const std::string& bytes) {
        if (!font.isDictionary())
            return;
        FontUse& use = fonts[font.getObjGen()];
        use.font = font;
        const bool twoBytes = font.getKey("/Subtype").isNameAndEquals("/Type0");
        for (size_t i = 0; i < bytes.size(); i += twoBytes ? 2 : 1)
            use.codes.insert(twoBytes ? uint(uchar(bytes[i])) << 8 |
                                            (i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0)
                                      : uint(uchar(bytes[i])));
    }

    void deviceColour(const QString& what, const QString& where) {
        if (!rgbIntent)
            objects.report(what + u" in "_s + where + u" without an RGB output intent"_s);
    }

    // Acts on one operator with the operands gathered for it. The font comes by reference because
    // Tf sets it here and later text operators read it. Operand counts and types are tested first,
    // so malformed content is passed over without an exception.
    void operation(const std::string& op, std::vector<Handle>& operands, Handle resources, Handle& font,
                   const QString& where) {
        if (op == "Tf" && !operands.empty() && operands[0].isName()) {
            // A name the resources lack gives an object that is no dictionary, and text() then
            // ignores what is shown in it until the next Tf.
            font = resources.getKey("/Font").getKey(operands[0].getName());
            if (font.isDictionary()) {
                FontUse& use = fonts[font.getObjGen()];
                use.font = font;
                use.resourceName = fromStd(operands[0].getName());
            }
        } else if ((op == "Tj" || op == "'") && !operands.empty() && operands.back().isString()) {
            text(font, operands.back().getStringValue());
        } else if (op == "\"" && operands.size() == 3 && operands[2].isString()) {
            text(font, operands[2].getStringValue());
        } else if (op == "TJ" && !operands.empty() && operands[0].isArray()) {
            // The array mixes strings with numbers that shift the position; just the strings show
            // glyphs.
            for (Handle item : operands[0].aitems())
                if (item.isString())
                    text(font, item.getStringValue());
        } else if (op == "k" || op == "K") {
            objects.report(u"DeviceCMYK colour ("_s + fromStd(op) + u") in "_s + where);
        } else if (op == "rg" || op == "RG" || op == "g" || op == "G") {
            deviceColour(u"device colour ("_s + fromStd(op) + u')', where);
        } else if ((op == "cs" || op == "CS") && !operands.empty() && operands[0].isName()) {
            // Device spaces are named here directly. A name defined in the resources does not
            // match, and its definition is judged by the walk over the objects.
            objects.name(operands[0].getName(), where);
        } else if (op == "ID") {
            // BI, an operator itself, has cleared the list, so what stands before ID is the
            // image's keys and values in turn. Inline images may use the short names /CMYK, /RGB
            // and /G, which ObjectWalk::name() does not know, so they are tested here.
            for (size_t i = 0; i + 1 < operands.size(); i += 2) {
                if (!operands[i].isName() || !operands[i + 1].isName())
                    continue;
                const std::string key = operands[i].getName(), value = operands[i + 1].getName();
                if (key != "/CS" && key != "/ColorSpace")
                    continue;
                if (value == "/CMYK" || value == "/DeviceCMYK")
                    objects.report(u"a DeviceCMYK inline image in "_s + where);
                else if (value == "/RGB" || value == "/G" || value == "/DeviceRGB" || value == "/DeviceGray")
                    deviceColour(u"a device colour inline image"_s, where);
            }
        } else if (op == "Do" && !operands.empty() && operands[0].isName()) {
            Handle xobject = resources.getKey("/XObject").getKey(operands[0].getName());
            if (xobject.isStream() && xobject.getDict().getKey("/Subtype").isNameAndEquals("/Form")) {
                Handle inner = xobject.getDict().getKey("/Resources");
                // A form without resources of its own is read with those of the content that draws
                // it, or its font names would lead nowhere.
                content(xobject, inner.isDictionary() ? inner : resources, where);
            }
        }
    }
};

QString fontLabel(FontUse use) {
    Handle base = use.font.getKey("/BaseFont");
    return u"font "_s + use.resourceName.mid(1) + u" ("_s +
           (base.isName() ? fromStd(base.getName()).mid(1) : u"no name"_s) + u')';
}

// Keeps messages short: seven codes are shown as the first five and "and 2 more". With four digits
// the code 0x41 is written 0x0041, matching the width of a composite font's codes.
QString codeList(const QList<uint>& codes, int digits) {
    QStringList shown;
    for (uint c : codes.mid(0, 5))
        shown << u"0x"_s + QString::number(c, 16).rightJustified(digits, u'0');
    return shown.join(u", "_s) + (codes.size() > 5 ? u" and %1 more"_s.arg(codes.size() - 5) : QString());
}

// Judges one font by the codes really shown in it: embedding first, then Unicode values, then
// glyphs and widths. Codes the content does not use are not examined, so an unused gap in the font
// is no finding.
void checkFont(FontUse use, QStringList& out) {
    Handle font = use.font;
    const QString label = fontLabel(use);
    const bool type0 = font.getKey("/Subtype").isNameAndEquals("/Type0");
    const bool type3 = font.getKey("/Subtype").isNameAndEquals("/Type3");
    const int digits = type0 ? 4 : 2;
    // In a composite font the descriptor and widths belong to the descendant. For other fonts the
    // font stands in for it, so the descriptor is looked up in one way for both.
    Handle descendant = type0 ? font.getKey("/DescendantFonts").getArrayItem(0) : font;
    if (type0 && !font.getKey("/Encoding").isNameAndEquals("/Identity-H") &&
        !font.getKey("/Encoding").isNameAndEquals("/Identity-V")) {
        out << label + u": its encoding is not an identity one, which this check cannot read"_s;
        return;
    }
    Handle descriptor = descendant.getKey("/FontDescriptor");
    Handle program;
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"})
        if (descriptor.isDictionary() && descriptor.getKey(key).isStream())
            program = descriptor.getKey(key);
    // A Type 3 font draws its glyphs with content streams and has no font program to embed.
    if (!type3 && !program.isStream())
        out << label + u": the font program is not embedded"_s;

    Handle map = font.getKey("/ToUnicode");
    if (!map.isStream()) {
        out << label + u": no ToUnicode map"_s;
    } else {
        const QMap<uint, QString> unicode = toUnicode(streamBytes(map));
        QList<uint> missing;
        for (uint code : use.codes)
            if (!meaningful(unicode.value(code)))
                missing << code;
        if (!missing.isEmpty())
            out << label + u": no Unicode value for the codes "_s + codeList(missing, digits);
    }

    // Glyphs and widths, read from TrueType programs; in a CFF program only CID 0 is known to be .notdef.
    if (!program.isStream() || !descriptor.getKey("/FontFile2").isStream()) {
        if (type0 && use.codes.count(0))
            out << label + u": the codes 0x0000 show .notdef"_s;
        return;
    }
    const TrueType trueType(streamBytes(program));
    if (!trueType.valid()) {
        out << label + u": the TrueType program cannot be read"_s;
        return;
    }
    QMap<uint, double> widths;
    double fallbackWidth = 0;
    std::function<int(uint)> glyphOf;
    if (type0) {
        // Without /DW the PDF default of 1000 holds for CIDs that /W does not list.
        fallbackWidth =
            descendant.getKey("/DW").isNumber() ? descendant.getKey("/DW").getNumericValue() : 1000;
        std::vector<Handle> w = descendant.getKey("/W").isArray() ? descendant.getKey("/W").getArrayAsVector()
                                                                  : std::vector<Handle>{};
        // /W mixes two forms: a first CID with an array of widths, or a first and last CID with
        // one width. From 3 [500 600] 10 12 250 come 500 for 3, 600 for 4 and 250 for 10 to 12,
        // while i goes from 0 to 2 to 5. An incomplete tail ends the loop.
        for (size_t i = 0; i + 1 < w.size();) {
            const uint first = uint(w[i].getIntValue());
            if (w[i + 1].isArray()) {
                uint c = first;
                for (Handle width : w[i + 1].aitems())
                    widths[c++] = width.getNumericValue();
                i += 2;
            } else if (i + 2 < w.size()) {
                for (uint c = first; c <= uint(w[i + 1].getIntValue()); ++c)
                    widths[c] = w[i + 2].getNumericValue();
                i += 3;
            } else {
                break;
            }
        }
        Handle cidToGid = descendant.getKey("/CIDToGIDMap");
        const QByteArray gids = cidToGid.isStream() ? streamBytes(cidToGid) : QByteArray();
        // The map holds two bytes for each CID, so CID 5 is read from bytes 10 and 11; a CID past
        // its end gives glyph 0. The bytes are captured by value because the function object
        // outlives this block.
        glyphOf = [gids, identity = !cidToGid.isStream()](uint cid) {
            if (identity)
                return int(cid);
            const qsizetype at = qsizetype(cid) * 2;
            return at + 1 < gids.size() ? int(uchar(gids[at]) << 8 | uchar(gids[at + 1])) : 0;
        };
    } else {
        const int firstChar =
            font.getKey("/FirstChar").isInteger() ? font.getKey("/FirstChar").getIntValueAsInt() : 0;
        std::vector<Handle> w = font.getKey("/Widths").isArray() ? font.getKey("/Widths").getArrayAsVector()
                                                                 : std::vector<Handle>{};
        // Entry 0 belongs to /FirstChar: if that is 32, entry 1 is the width of code 33. Codes
        // outside the array fall back to /MissingWidth, or 0 without one.
        for (size_t i = 0; i < w.size(); ++i)
            widths[uint(firstChar) + uint(i)] = w[i].getNumericValue();
        fallbackWidth = descriptor.getKey("/MissingWidth").isNumber()
                            ? descriptor.getKey("/MissingWidth").getNumericValue()
                            : 0;
        const bool symbolic =
            descriptor.getKey("/Flags").isInteger() && (descriptor.getKey("/Flags").getIntValue() & 4);
        // A symbolic font is tried by its raw code in subtable (3, 0), then at 0xf000 plus the
        // code, where such fonts often place their glyphs, so 0x41 is also sought at 0xf041. Other
        // fonts go through WinAnsi to Unicode in (3, 1). Both fall back to (1, 0).
        glyphOf = [&trueType, symbolic](uint code) {
            if (symbolic) {
                const int g = trueType.glyph(3, 0, code);
                return g                                     ? g
                       : trueType.glyph(3, 0, 0xf000 + code) ? trueType.glyph(3, 0, 0xf000 + code)
                                                             : trueType.glyph(1, 0, code);
            }
            const int g = trueType.glyph(3, 1, winAnsiUnicode(code));
            return g ? g : trueType.glyph(1, 0, code);
        };
    }
    QList<uint> notdef, mismatched;
    for (uint code : use.codes) {
        const int glyph = glyphOf(code);
        // A missing glyph is one finding, not two: its width is not compared as well.
        if (glyph == 0) {
            notdef << code;
            continue;
        }
        const double declared = widths.value(code, fallbackWidth);
        // One thousandth of an em is allowed for rounding. An advance of 600.1 agrees with a
        // declared 600, while a declared 602 is reported.
        if (std::abs(declared - trueType.advance(glyph)) > 1)
            mismatched << code;
    }
    if (!notdef.isEmpty())
        out << label + u": the codes "_s + codeList(notdef, digits) + u" show .notdef"_s;
    if (!mismatched.isEmpty())
        out << label + u": the widths of the codes "_s + codeList(mismatched, digits) +
                   u" differ from the font program's"_s;
}

// ---- Annotations ----

void checkAnnotations(Handle page, int number, ContentWalk& contents, QStringList& out) {
    Handle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return;
    for (Handle annotation : annots.aitems()) {
        if (!annotation.isDictionary())
            continue;
        Handle subtype = annotation.getKey("/Subtype");
        const QString kind = subtype.isName() ? fromStd(subtype.getName()).mid(1) : u"untyped"_s;
        const QString where = u"a "_s + kind + u" annotation on page "_s + QString::number(number);
        static const QSet<QString> forbidden = {u"Sound"_s, u"Movie"_s,     u"Screen"_s,
                                                u"3D"_s,    u"RichMedia"_s, u"FileAttachment"_s};
        if (forbidden.contains(kind))
            out << where + u" is of a kind an archival file may not hold"_s;
        // Pop-ups are exempt from the tests of flags and appearance below, but not from the one
        // for forbidden kinds above.
        if (kind == u"Popup"_s)
            continue;
        Handle flags = annotation.getKey("/F");
        const long long f = flags.isInteger() ? flags.getIntValue() : 0;
        // The bit of value 4 must be set and those of 1, 2, 32 and 256 clear: flags of 4 pass, 6
        // fails because of the 2, and a missing /F counts as 0 and fails.
        if (!(f & 4) || (f & (1 | 2 | 32 | 256)))
            out << where + u" is not printed or is hidden (flags %1)"_s.arg(f);
        Handle appearance = annotation.getKey("/AP");
        std::vector<Handle> rect = annotation.getKey("/Rect").isArray()
                                       ? annotation.getKey("/Rect").getArrayAsVector()
                                       : std::vector<Handle>{};
        // Both width and height must be zero, so a line without height is not empty. A rectangle
        // that lacks its four numbers is not taken as empty either, and the annotation then still
        // needs an appearance.
        const bool empty = rect.size() == 4 && rect[0].getNumericValue() == rect[2].getNumericValue() &&
                           rect[1].getNumericValue() == rect[3].getNumericValue();
        if (appearance.isDictionary()) {
            for (const std::string& key : appearance.getKeys())
                if (key != "/N")
                    out << where + u" has an appearance other than the normal one: "_s + fromStd(key);
            Handle normal = appearance.getKey("/N");
            // The normal appearance is either one stream or a dictionary with a stream for each
            // state, such as the on and off of a check box; the streams of all states are read.
            if (normal.isStream())
                contents.content(normal, normal.getDict().getKey("/Resources"), where);
            else
                for (auto [state, stream] : normal.ditems())
                    if (stream.isStream())
                        contents.content(stream, stream.getDict().getKey("/Resources"), where);
        } else if (kind != u"Link"_s && !empty) {
            out << where + u" has no appearance"_s;
        }
    }
}

} // namespace

// Returns an empty list when nothing was found. Exceptions derived from std::exception do not
// leave the function: they become a line of the result, after whatever was reported up to then.
QStringList archiveViolations(const QByteArray& bytes) {
    QStringList out;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from this memory while it resolves objects and does not copy it, so bytes has
        // to outlive pdf, as it does here. The name serves just for qpdf's own messages.
        pdf.processMemoryFile("checked.pdf", bytes.constData(), size_t(bytes.size()));
        checkFile(bytes, pdf, out);
        checkMetadata(pdf, out);
        const bool rgbIntent = checkOutputIntent(pdf, out);

        ObjectWalk objects{rgbIntent, out, {}};
        // The trailer is no numbered object, so it is walked separately from the list that
        // follows.
        objects.walk(pdf.getTrailer(), u"the trailer"_s, true);
        for (Handle object : pdf.getAllObjects())
            objects.walk(object, objectName(object), true);

        ContentWalk contents{rgbIntent, objects, {}, {}};
        int number = 0;
        for (Handle page : pdf.getAllPages()) {
            ++number;
            const QString where = u"page "_s + QString::number(number);
            Handle resources = page.getKey("/Resources");
            if (!resources.isDictionary())
                resources = Handle::newDictionary();
            // The callbacks are made here instead of through content(), because a page's content
            // may be split over several streams that have to be read as one, with the current font
            // carried across.
            ContentWalk::Callbacks callbacks(contents, resources, where);
            page.parsePageContents(&callbacks);
            contents.unpainted(resources, where);
            checkAnnotations(page, number, contents, out);
        }
        // Type 3 glyphs are content too, drawn with the font's own resources.
        for (auto& [id, use] : contents.fonts)
            if (use.font.getKey("/Subtype").isNameAndEquals("/Type3"))
                for (auto [name, glyph] : use.font.getKey("/CharProcs").ditems())
                    if (glyph.isStream())
                        contents.content(glyph, use.font.getKey("/Resources"), fontLabel(use));
        // Comes last because the codes of a font are complete only once pages, annotations and
        // Type 3 glyphs have been read.
        for (const auto& [id, use] : contents.fonts)
            checkFont(use, out);
    } catch (const std::exception& e) {
        out << u"the file cannot be read: "_s + QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace covenly::test
