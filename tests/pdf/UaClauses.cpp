/*
 * Checks a PDF against a set of tagging rules and returns one sentence per breach, or an empty
 * list when it finds none. The catalogue entries come first, then walk() flattens the structure
 * tree into a Tree that records which element owns each piece of marked content and each
 * annotation. The later checks compare that record with the element types, with what each page's
 * content stream really marks, with the page's annotations and with the parent tree. Tree must be
 * filled before the page checks run, as ContentCheck only looks owners up in it.
 */
#include "UaClauses.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <set>

namespace covenly::test {

using namespace Qt::StringLiterals;

namespace {

// Names keep their leading slash because getName() returns them that way. An element's /S is
// compared directly, without going through a /RoleMap, so a custom type is reported even if it is
// mapped.
const std::set<std::string> kStandardTypes{
    "/Document", "/Part",    "/Art",   "/Sect",      "/Div",     "/BlockQuote", "/Caption",
    "/TOC",      "/TOCI",    "/Index", "/NonStruct", "/Private", "/H",          "/H1",
    "/H2",       "/H3",      "/H4",    "/H5",        "/H6",      "/P",          "/L",
    "/LI",       "/Lbl",     "/LBody", "/Table",     "/TR",      "/TH",         "/TD",
    "/THead",    "/TBody",   "/TFoot", "/Span",      "/Quote",   "/Note",       "/Reference",
    "/BibEntry", "/Code",    "/Link",  "/Annot",     "/Ruby",    "/RB",         "/RT",
    "/RP",       "/Warichu", "/WT",    "/WP",        "/Figure",  "/Formula",    "/Form"};

// Path building counts as well as painting, so an uncovered "0 0 10 10 re f" adds 2 to the tally.
// Operators that only set state, such as cm or Tf, are left out and may stand anywhere.
const std::set<std::string> kDrawing{"m", "l",  "c", "v",  "y", "h",  "re", "S", "s",  "f",  "F",  "f*",
                                     "B", "B*", "b", "b*", "n", "Tj", "TJ", "'", "\"", "Do", "sh", "EI"};

QString str(const std::string& s) {
    return QString::fromStdString(s);
}

std::vector<QPDFObjectHandle> kids(QPDFObjectHandle element) {
    QPDFObjectHandle k = element.getKey("/K");
    if (k.isArray())
        return k.getArrayAsVector();
    if (k.isNull())
        return {};
    return {k};
}

bool isElement(QPDFObjectHandle kid) {
    return kid.isDictionary() && kid.hasKey("/S");
}

// Elements and pages are told apart by object number and generation. MCIDs start afresh on each
// page, so the page has to be part of the key.
struct Tree {
    std::vector<QPDFObjectHandle> elements;                        // pre-order
    std::map<std::pair<QPDFObjGen, int>, QPDFObjGen> contentOwner; // (page, MCID) -> element
    std::map<QPDFObjGen, QPDFObjGen> annotationOwner;              // annotation -> element
};

// The element is stored before its kids, which gives the reading order that the heading check
// depends on. /Pg is not inherited from the parent element: an integer kid of an element without
// its own /Pg gets no owner, and ContentCheck then reports that content as not in the tree.
void walk(QPDFObjectHandle element, Tree& tree) {
    tree.elements.push_back(element);
    QPDFObjectHandle page = element.getKey("/Pg");
    for (QPDFObjectHandle kid : kids(element)) {
        if (kid.isInteger() && page.isIndirect())
            tree.contentOwner[{page.getObjGen(), kid.getIntValueAsInt()}] = element.getObjGen();
        else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/MCR")) {
            QPDFObjectHandle p = kid.hasKey("/Pg") ? kid.getKey("/Pg") : page;
            tree.contentOwner[{p.getObjGen(), kid.getKey("/MCID").getIntValueAsInt()}] = element.getObjGen();
        } else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR"))
            tree.annotationOwner[kid.getKey("/Obj").getObjGen()] = element.getObjGen();
        else if (isElement(kid))
            walk(kid, tree);
    }
}

// Marked content of one page: each MCID in the tree, and nothing drawn outside a sequence with an MCID
// or an artifact.
class ContentCheck : public QPDFObjectHandle::ParserCallbacks {
public:
    ContentCheck(const Tree& tree, QPDFObjGen page, int pageNumber, QStringList& out)
        : tree_(tree)
        , page_(page)
        , number_(pageNumber)
        , out_(out) {}

    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "BMC" || op == "BDC") {
            Sequence s;
            s.artifact = !operands_.empty() && operands_.front().isNameAndEquals("/Artifact");
            if (op == "BDC" && operands_.size() == 2 && operands_[1].isDictionary() &&
                operands_[1].getKey("/MCID").isInteger()) {
                s.tagged = true;
                const int mcid = operands_[1].getKey("/MCID").getIntValueAsInt();
                if (!tree_.contentOwner.contains({page_, mcid}))
                    out_ << u"page %1: marked content %2 is not in the structure tree"_s.arg(number_).arg(
                        mcid);
                // This has to be asked before the new sequence is pushed: covered() would
                // otherwise find the sequence itself and report every tagged one as nested.
                if (covered())
                    out_ << u"page %1: marked content %2 lies inside another sequence or an artifact"_s
                                .arg(number_)
                                .arg(mcid);
            }
            stack_.push_back(s);
        } else if (op == "EMC") {
            // An unmatched EMC is reported and skipped, as pop_back() on an empty vector is
            // undefined.
            if (stack_.empty())
                out_ << u"page %1: EMC without a sequence"_s.arg(number_);
            else
                stack_.pop_back();
        } else if (kDrawing.contains(op) && !covered()) {
            ++outside_;
        }
        operands_.clear();
    }

    // Stray drawing is summed up here, in one line per page, and sequences still on the stack were
    // never closed.
    void handleEOF() override {
        if (outside_ > 0)
            out_ << u"page %1: %2 drawing operators are neither in the structure nor artifacts"_s.arg(number_)
                        .arg(outside_);
        if (!stack_.empty())
            out_ << u"page %1: %2 marked-content sequences are not closed"_s.arg(number_).arg(stack_.size());
    }

private:
    struct Sequence {
        bool artifact = false;
        bool tagged = false;
    };
    // Looks at every open level, so drawing in a plain BMC sequence nested inside a tagged one or
    // an artifact is covered too.
    bool covered() const {
        for (const Sequence& s : stack_)
            if (s.artifact || s.tagged)
                return true;
        return false;
    }

    const Tree& tree_;
    QPDFObjGen page_;
    int number_;
    QStringList& out_;
    std::vector<QPDFObjectHandle> operands_;
    std::vector<Sequence> stack_;
    int outside_ = 0;
};

void checkElements(const Tree& tree, QStringList& out) {
    int lastHeading = 0;
    for (QPDFObjectHandle element : tree.elements) {
        const std::string type = element.getKey("/S").isName() ? element.getKey("/S").getName() : "";
        if (!kStandardTypes.contains(type))
            out << u"structure element of unknown type %1"_s.arg(str(type));
        if (type == "/Figure" && !element.getKey("/Alt").isString())
            out << u"a Figure has no /Alt"_s;
        // Matches /H1 to /H6 but not the unnumbered /H. Starting from 0, the first heading must be
        // H1. H1 followed by H3 is reported, since 3 > 1 + 1; the level then becomes 3, so an H4
        // after it passes. Going back up by any number of levels is allowed.
        if (type.size() == 3 && type[1] == 'H' && type[2] >= '1' && type[2] <= '6') {
            const int level = type[2] - '0';
            if (level > lastHeading + 1)
                out << u"heading %1 follows heading level %2"_s.arg(str(type)).arg(lastHeading);
            lastHeading = level;
        }
        if (type == "/TH") {
            QPDFObjectHandle a = element.getKey("/A");
            // /A may be one attribute dictionary or an array of them, and a /Scope in any one is
            // enough.
            bool scoped = a.isDictionary() && a.getKey("/Scope").isName();
            for (int i = 0; a.isArray() && i < a.getArrayNItems(); ++i)
                scoped = scoped || a.getArrayItem(i).getKey("/Scope").isName();
            if (!scoped)
                out << u"a TH has no /Scope"_s;
        }
    }
}

// Checks the way back, from content to element, against the owners that walk() found from the
// tree. /Nums is a flat list of alternating keys and values. A page's /StructParents key leads to
// an array indexed by MCID: with key 0, marked content 2 needs item 2 of entry 0 to be its
// element.
void checkParentTree(QPDF& pdf, const Tree& tree, QStringList& out) {
    QPDFObjectHandle nums = pdf.getRoot().getKey("/StructTreeRoot").getKey("/ParentTree").getKey("/Nums");
    std::map<int, QPDFObjectHandle> entries;
    for (int i = 0; nums.isArray() && i + 1 < nums.getArrayNItems(); i += 2)
        entries[nums.getArrayItem(i).getIntValueAsInt()] = nums.getArrayItem(i + 1);
    int number = 0;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        ++number;
        auto key = page.getKey("/StructParents");
        for (const auto& [where, owner] : tree.contentOwner) {
            if (where.first != page.getObjGen())
                continue;
            QPDFObjectHandle list = key.isInteger() ? entries[key.getIntValueAsInt()] : QPDFObjectHandle();
            // The order of these tests matters: a missing key gives a handle that is no array, and
            // the index must be within bounds before the item is fetched.
            if (!list.isArray() || where.second >= list.getArrayNItems() ||
                list.getArrayItem(where.second).getObjGen() != owner)
                out << u"page %1: the parent tree does not lead marked content %2 to its element"_s
                           .arg(number)
                           .arg(where.second);
        }
    }
    for (const auto& [annotation, owner] : tree.annotationOwner) {
        QPDFObjectHandle a = pdf.getObjectByObjGen(annotation);
        auto key = a.getKey("/StructParent");
        // Unlike a page's key, an annotation's /StructParent leads straight to the element, with
        // no array between.
        if (!key.isInteger() || entries[key.getIntValueAsInt()].getObjGen() != owner)
            out << u"annotation %1: the parent tree does not lead it to its element"_s.arg(
                annotation.getObj());
    }
}

} // namespace

QStringList uaViolations(const QByteArray& bytes) {
    QStringList out;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("checked.pdf", bytes.constData(), size_t(bytes.size()));
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.getKey("/Lang").isString() || root.getKey("/Lang").getUTF8Value().empty())
        out << u"the catalogue has no /Lang"_s;
    if (!root.getKey("/MarkInfo").getKey("/Marked").isBool() ||
        !root.getKey("/MarkInfo").getKey("/Marked").getBoolValue())
        out << u"the catalogue's /MarkInfo does not say /Marked true"_s;
    QPDFObjectHandle display = root.getKey("/ViewerPreferences").getKey("/DisplayDocTitle");
    if (!display.isBool() || !display.getBoolValue())
        out << u"the viewer is not asked to show the title (DisplayDocTitle)"_s;

    Tree tree;
    QPDFObjectHandle treeRoot = root.getKey("/StructTreeRoot");
    if (!treeRoot.isDictionary())
        out << u"the document has no structure tree"_s;
    // Without a structure tree nothing is walked, but the page checks still run and report each
    // tagged sequence and annotation as missing from it.
    for (QPDFObjectHandle kid : treeRoot.isDictionary() ? kids(treeRoot) : std::vector<QPDFObjectHandle>{})
        if (isElement(kid))
            walk(kid, tree);
    checkElements(tree, out);

    int number = 0;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        ++number;
        QPDFObjectHandle page_ = page.getObjectHandle();
        ContentCheck check(tree, page_.getObjGen(), number, out);
        page.parseContents(&check);
        QPDFObjectHandle annots = page_.getKey("/Annots");
        if (annots.isArray() && annots.getArrayNItems() > 0 && !page_.getKey("/Tabs").isNameAndEquals("/S"))
            out << u"page %1 has annotations but no /Tabs /S"_s.arg(number);
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle a = annots.getArrayItem(i);
            const std::string subtype = a.getKey("/Subtype").isName() ? a.getKey("/Subtype").getName() : "";
            if (!tree.annotationOwner.contains(a.getObjGen()))
                out << u"page %1: %2 annotation is not in the structure tree"_s.arg(number).arg(str(subtype));
            // Form fields carry their description for assistive technology in /TU, other
            // annotations in /Contents. An empty string counts as missing.
            const char* description = subtype == "/Widget" ? "/TU" : "/Contents";
            if (!a.getKey(description).isString() || a.getKey(description).getUTF8Value().empty())
                out << u"page %1: %2 annotation has no %3"_s.arg(number).arg(str(subtype),
                                                                             QLatin1String(description));
        }
    }
    checkParentTree(pdf, tree, out);
    return out;
}

} // namespace covenly::test
