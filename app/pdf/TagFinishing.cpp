/*
 * Matches the structure elements of a finished PDF with the layout's tag records by position, then
 * completes the elements from the records. Records of pages without marked content are dropped
 * first, and the count and types must agree before any element is changed. Later parts of a
 * divided element are then joined to the first, while the other elements get attributes and
 * signature fields. The parent tree is rebuilt last, from the tree that results.
 */
#include "pdf/TagFinishing.h"

#include "pdf/PdfError.h"
#include "pdf/SignatureFields.h"
#include "pdf/StructureTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <set>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

void addAttributes(QPDFObjectHandle element, const layout::TagNeeds& needs, const QByteArray& language) {
    if (!needs.alt.isEmpty())
        element.replaceKey("/Alt", QPDFObjectHandle::newUnicodeString(needs.alt.toStdString()));
    if (!needs.scope.isEmpty()) {
        QPDFObjectHandle attributes = QPDFObjectHandle::newDictionary();
        attributes.replaceKey("/O", QPDFObjectHandle::newName("/Table"));
        attributes.replaceKey("/Scope", QPDFObjectHandle::newName("/" + needs.scope.toStdString()));
        element.replaceKey("/A", attributes);
    }
    // The language is written only where it differs from the document's, which holds for elements
    // that name none.
    if (!needs.lang.isEmpty() && needs.lang != language)
        element.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString(needs.lang.toStdString()));
}

// Moves the kids of `part` to the end of `whole`'s and takes `part` out of the tree. Content ids name
// their page, as the two parts lie on different pages.
void join(QPDFObjectHandle whole, QPDFObjectHandle part) {
    // A new array is built because /K of the first part may be a single kid or absent.
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (const QPDFObjectHandle& kid : kidsOf(whole))
        kids.appendItem(kid);
    const QPDFObjectHandle partPage = part.getKey("/Pg");
    for (QPDFObjectHandle kid : kidsOf(part)) {
        if (kid.isInteger()) {
            QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
            reference.replaceKey("/Type", QPDFObjectHandle::newName("/MCR"));
            reference.replaceKey("/Pg", partPage);
            reference.replaceKey("/MCID", kid);
            kid = reference;
        } else if (kid.isDictionary() && kid.hasKey("/S")) {
            // A moved element must name its new parent, or its /P would still lead to the part
            // taken out of the tree.
            kid.replaceKey("/P", whole);
        }
        kids.appendItem(kid);
    }
    whole.replaceKey("/K", kids);
    if (!whole.hasKey("/Pg") && partPage.isIndirect())
        whole.replaceKey("/Pg", partPage);

    QPDFObjectHandle parent = part.getKey("/P");
    QPDFObjectHandle siblings = QPDFObjectHandle::newArray();
    // Object numbers identify the part among its siblings. Direct objects have none of their own,
    // so they are kept.
    for (const QPDFObjectHandle& sibling : kidsOf(parent))
        if (!(sibling.isIndirect() && sibling.getObjGen() == part.getObjGen()))
            siblings.appendItem(sibling);
    parent.replaceKey("/K", siblings);
}

// cairo writes no structure for a page on which nothing is drawn: the records of such pages go, and a
// later part of an element whose first part went becomes its first.
std::vector<layout::TagRecord> drawnOnly(QPDF& pdf, const std::vector<layout::TagRecord>& tags) {
    // Pages are counted from 0, and the records' page numbers must be too.
    std::set<int> blank;
    int number = 0;
    for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        if (pageContent(page).find("/MCID") == std::string::npos)
            blank.insert(number);
        ++number;
    }
    std::vector<layout::TagRecord> kept;
    std::map<int, int> renumbered; // old index -> new index of the element's first kept part
    for (size_t i = 0; i < tags.size(); ++i) {
        if (blank.contains(tags[i].page))
            continue;
        layout::TagRecord t = tags[i];
        // The first part's old index identifies the whole element, so each later part must name
        // the first part, not the one before it. If record 0 is on a blank page and records 1 and
        // 2 continue 0, record 1 becomes new index 0 with continues -1, and record 2 becomes index
        // 1 and continues 0.
        const int first = t.continues >= 0 ? t.continues : int(i);
        const auto found = renumbered.find(first);
        t.continues = found == renumbered.end() ? -1 : found->second;
        if (found == renumbered.end())
            renumbered[first] = int(kept.size());
        kept.push_back(std::move(t));
    }
    return kept;
}

} // namespace

PdfFinishingStep tagFinishing(std::vector<layout::TagRecord> opened, QByteArray documentLanguage) {
    return [all = std::move(opened), language = std::move(documentLanguage)](QPDF& pdf) {
        const std::vector<layout::TagRecord> tags = drawnOnly(pdf, all);
        // Taken once, before any join, so that index i still means record i after parts have left
        // the tree.
        std::vector<QPDFObjectHandle> elements = structureElements(pdf);
        if (elements.size() != tags.size())
            throw PdfError(
                u"the structure tree has %1 elements where the layout opened %2"_s.arg(elements.size())
                    .arg(tags.size()));
        for (size_t i = 0; i < tags.size(); ++i) {
            const std::string type =
                elements[i].getKey("/S").isName() ? elements[i].getKey("/S").getName() : "";
            if (type != "/" + tags[i].type.toStdString())
                throw PdfError(u"structure element %1 is %2 where the layout opened %3"_s.arg(i).arg(
                    QString::fromStdString(type), QString::fromLatin1(tags[i].type)));
        }
        for (size_t i = 0; i < tags.size(); ++i) {
            const layout::TagRecord& tag = tags[i];
            if (tag.continues >= 0) {
                // The first part must come earlier in the list. Parts are thus joined in list
                // order and their content stays in reading order.
                if (size_t(tag.continues) >= i || tags[size_t(tag.continues)].type != tag.type)
                    throw PdfError(u"structure element %1 continues no element of its type"_s.arg(i));
                // A joined part needs no attributes or field of its own, as it leaves the tree;
                // those of the first part's record serve the whole.
                join(elements[size_t(tag.continues)], elements[i]);
                continue;
            }
            addAttributes(elements[i], tag.needs, language);
            if (!tag.needs.field.isEmpty())
                addSignatureField(pdf, elements[i], tag.needs.field, tag.place);
        }
        // This must follow the joins: they move content ids to other elements, and the old parent
        // tree would still name the parts removed.
        rebuildParentTree(pdf);
    };
}

} // namespace covenly
