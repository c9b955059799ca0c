/*
 * Builds one dictionary that serves as both form field and widget annotation, then hangs it in
 * three places: the page, the document's form and the structure tree. The page check comes before
 * any change, so a place on no page throws with the document untouched. Repeated calls add to the
 * same form and lists.
 */
#include "pdf/SignatureFields.h"

#include "pdf/PdfError.h"
#include "pdf/StructureTree.h"

#include <qpdf/QPDF.hh>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Coordinates are written with at most three decimals: 72.12345 becomes 72.123.
QPDFObjectHandle numbers(std::initializer_list<double> values) {
    QPDFObjectHandle list = QPDFObjectHandle::newArray();
    for (double v : values)
        list.appendItem(QPDFObjectHandle::newReal(v, 3));
    return list;
}

// An empty form drawing of the widget's size: a signature field needs an appearance in an archival
// file, and an unsigned one shows nothing.
QPDFObjectHandle emptyAppearance(QPDF& pdf, double width, double height) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, std::string());
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", numbers({0, 0, width, height}));
    dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    return stream;
}

// The returned handle shares the array held by `dict`, so appending to it changes the document. A
// missing or non-array value is first replaced by an empty array.
QPDFObjectHandle listKey(QPDFObjectHandle dict, const char* key) {
    if (!dict.getKey(key).isArray())
        dict.replaceKey(key, QPDFObjectHandle::newArray());
    return dict.getKey(key);
}

} // namespace

void addSignatureField(QPDF& pdf, QPDFObjectHandle formElement, const QString& name,
                       const layout::FieldPlace& place) {
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // Pages count from zero: with three pages, 0 to 2 pass. The negative test must precede the
    // cast to unsigned.
    if (place.page < 0 || size_t(place.page) >= pages.size())
        throw PdfError(u"the signature field \"%1\" lies on no page"_s.arg(name));
    QPDFObjectHandle page = pages[size_t(place.page)];
    const std::string utf8 = name.toStdString();

    QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
    widget.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    widget.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    widget.replaceKey("/FT", QPDFObjectHandle::newName("/Sig"));
    widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(utf8));
    widget.replaceKey("/TU", QPDFObjectHandle::newUnicodeString(utf8));
    widget.replaceKey("/F", QPDFObjectHandle::newInteger(4)); // printed
    widget.replaceKey("/Rect", numbers({place.left, place.bottom, place.right, place.top}));
    widget.replaceKey("/P", page);
    QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
    // The drawing has its own origin, so only the size matters: left 100, right 300, bottom 50,
    // top 90 give a 200 by 40 box.
    appearance.replaceKey("/N", emptyAppearance(pdf, place.right - place.left, place.top - place.bottom));
    widget.replaceKey("/AP", appearance);
    // Made indirect before it is linked, so that all three places refer to one object.
    widget = pdf.makeIndirectObject(widget);

    listKey(page, "/Annots").appendItem(widget);
    page.replaceKey("/Tabs", QPDFObjectHandle::newName("/S"));

    QPDFObjectHandle root = pdf.getRoot();
    if (!root.getKey("/AcroForm").isDictionary())
        root.replaceKey("/AcroForm", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    listKey(root.getKey("/AcroForm"), "/Fields").appendItem(widget);

    QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
    reference.replaceKey("/Type", QPDFObjectHandle::newName("/OBJR"));
    reference.replaceKey("/Obj", widget);
    reference.replaceKey("/Pg", page);
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (const QPDFObjectHandle& kid : kidsOf(formElement))
        kids.appendItem(kid);
    kids.appendItem(reference);
    formElement.replaceKey("/K", kids);
    // An existing page stays, since marked-content numbers among the older kids may be read
    // against it; the new reference carries its own.
    if (!formElement.hasKey("/Pg"))
        formElement.replaceKey("/Pg", page);
}

} // namespace covenly
