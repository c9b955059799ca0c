/*
 * Reads a tagged PDF's structure tree and writes its parent tree, the index that leads from page
 * content and annotations back to their elements. kidsOf evens out the forms of /K, and both the
 * pre-order walk and the rebuild rest on it. The rebuild collects the owners of content ids and
 * annotations first, then settles the keys, then writes the number tree, so that new keys cannot
 * meet ones already in use.
 */
#include "pdf/StructureTree.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>

#include <map>

namespace covenly {

namespace {

// A kid may also be content: a bare integer id, or a reference of type /MCR or /OBJR. Elements may
// omit /Type, so only those two types are ruled out and /S decides the rest.
bool isElement(QPDFObjectHandle kid) {
    return kid.isDictionary() && kid.hasKey("/S") && !kid.getKey("/Type").isNameAndEquals("/MCR") &&
           !kid.getKey("/Type").isNameAndEquals("/OBJR");
}

void walk(QPDFObjectHandle element, std::vector<QPDFObjectHandle>& out) {
    out.push_back(element);
    for (const QPDFObjectHandle& kid : kidsOf(element))
        if (isElement(kid))
            walk(kid, out);
}

} // namespace

std::vector<QPDFObjectHandle> kidsOf(QPDFObjectHandle element) {
    QPDFObjectHandle k = element.getKey("/K");
    if (k.isArray())
        return k.getArrayAsVector();
    // A missing /K reads as null, which means no kids; any other single value is a list of one.
    if (k.isNull())
        return {};
    return {k};
}

std::vector<QPDFObjectHandle> structureElements(QPDF& pdf) {
    std::vector<QPDFObjectHandle> out;
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot");
    if (!root.isDictionary())
        return out;
    for (const QPDFObjectHandle& kid : kidsOf(root))
        if (isElement(kid))
            walk(kid, out);
    return out;
}

std::string pageContent(QPDFPageObjectHelper page) {
    Pl_Buffer buffer("page content");
    page.pipeContents(&buffer);
    // The buffer can be taken only after finish, and the caller then owns it, hence the
    // unique_ptr.
    buffer.finish();
    const std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

void rebuildParentTree(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot");
    if (!root.isDictionary())
        return;
    std::map<QPDFObjGen, std::map<int, QPDFObjectHandle>> pageIds;    // page -> MCID -> element
    std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> owned; // annotation, element
    for (QPDFObjectHandle element : structureElements(pdf)) {
        const QPDFObjectHandle page = element.getKey("/Pg");
        for (QPDFObjectHandle kid : kidsOf(element)) {
            // A bare id belongs to the element's own page, while an /MCR may name another page and
            // falls back to the element's. If two elements claim the same id on a page, the later
            // one in the walk wins.
            if (kid.isInteger() && page.isIndirect())
                pageIds[page.getObjGen()][kid.getIntValueAsInt()] = element;
            else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/MCR")) {
                const QPDFObjectHandle kidPage = kid.hasKey("/Pg") ? kid.getKey("/Pg") : page;
                if (kidPage.isIndirect())
                    pageIds[kidPage.getObjGen()][kid.getKey("/MCID").getIntValueAsInt()] = element;
            } else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR"))
                owned.emplace_back(kid.getKey("/Obj"), element);
        }
    }

    // Pages and annotations share one range of keys, so the first free key lies above the highest
    // of both: pages with 0 and 3 and an annotation with 5 give 6.
    int nextKey = 0;
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    for (QPDFObjectHandle page : pages)
        if (page.getKey("/StructParents").isInteger())
            nextKey = std::max(nextKey, page.getKey("/StructParents").getIntValueAsInt() + 1);
    for (auto& [annotation, element] : owned)
        if (annotation.getKey("/StructParent").isInteger())
            nextKey = std::max(nextKey, annotation.getKey("/StructParent").getIntValueAsInt() + 1);

    std::map<int, QPDFObjectHandle> nums;
    for (QPDFObjectHandle page : pages) {
        const auto ids = pageIds.find(page.getObjGen());
        // A page that has a key but no ids still gets an empty list, so its key leads somewhere.
        if (ids == pageIds.end() && !page.hasKey("/StructParents"))
            continue;
        if (!page.getKey("/StructParents").isInteger())
            page.replaceKey("/StructParents", QPDFObjectHandle::newInteger(nextKey++));
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        if (ids != pageIds.end()) {
            for (const auto& [mcid, element] : ids->second) {
                // The id is the index in the list, so gaps are filled with null: ids 0 and 2 give
                // element, null, element. The map yields ids in rising order, which this padding
                // needs.
                while (list.getArrayNItems() < mcid)
                    list.appendItem(QPDFObjectHandle::newNull());
                list.appendItem(element);
            }
        }
        nums[page.getKey("/StructParents").getIntValueAsInt()] = pdf.makeIndirectObject(list);
    }
    for (auto& [annotation, element] : owned) {
        if (!annotation.getKey("/StructParent").isInteger())
            annotation.replaceKey("/StructParent", QPDFObjectHandle::newInteger(nextKey++));
        // An annotation's key leads straight to its element, not to a list as a page's does.
        nums[annotation.getKey("/StructParent").getIntValueAsInt()] = element;
    }

    // A number tree needs its keys in rising order, which the map provides.
    QPDFObjectHandle flat = QPDFObjectHandle::newArray();
    for (const auto& [key, value] : nums) {
        flat.appendItem(QPDFObjectHandle::newInteger(key));
        flat.appendItem(value);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", flat);
    root.replaceKey("/ParentTree", pdf.makeIndirectObject(tree));
    root.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(nextKey));
}

} // namespace covenly
