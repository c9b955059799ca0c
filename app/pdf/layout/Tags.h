#pragma once

#include "pdf/layout/Node.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace covenly::layout {

// What a structure element needs beyond its type, which cairo's tags cannot carry: the document's
// finishing step adds it to the element opened at the same place in the order of opening.
struct TagNeeds {
    QString alt;      // alternate text of a figure
    QByteArray scope; // "Column" or "Row" for a table header cell
    QByteArray lang;  // language of the element's text where it is known and differs from the document's
    QString field;    // a form element: the name of the signature field whose widget it holds

    static TagNeeds figure(QString alt) {
        TagNeeds n;
        n.alt = std::move(alt);
        return n;
    }
    static TagNeeds headerCell(QByteArray scope) {
        TagNeeds n;
        n.scope = std::move(scope);
        return n;
    }
    static TagNeeds signatureField(QString name) {
        TagNeeds n;
        n.field = std::move(name);
        return n;
    }
};

// The place of a field's widget: page index and rectangle in PDF user space (origin bottom left).
struct FieldPlace {
    int page = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// One structure element, in the order the layout opened them (a pre-order walk of the tree cairo writes).
struct TagRecord {
    QByteArray type;
    TagNeeds needs;
    // The index of the earlier record this element continues (the part of a block divided by a page
    // break), or -1. The finishing step joins the two into one element.
    int continues = -1;
    FieldPlace place; // meaningful for a field
    int page = 0;     // the page it was opened on, from 0
};

// The records of one painting run. renderPdf attaches one to the cairo context; the painters add to it.
struct TagLog {
    std::vector<TagRecord> tags;
    int page = 0;
    double pageHeight = 0;
};

// The identity shared by the parts of one divided element, so that later parts name the first.
struct TagChain {
    const TagLog* log = nullptr; // the run that painted the first part
    int firstRecord = -1;
};

void attachTagLog(cairo_t* cr, TagLog* log);

// Opens a structure element with cairo and records it. `chain` ties the parts of a divided element.
void beginTag(cairo_t* cr, const char* type, const TagNeeds& needs = {}, TagChain* chain = nullptr);
void endTag(cairo_t* cr, const char* type);
// A link element with cairo's link attributes (its area, its target); cairo adds the annotation.
void linkTag(cairo_t* cr, const QByteArray& attributes);
// Records the rectangle of the most recently opened element, in the context's user space.
void placeLastTag(cairo_t* cr, double x, double y, double width, double height);

// One child in a structure element of the given type. An element holds either content or other
// elements, never both (cairo marks the content of leaves only): so a grouping element's own painting
// (a card's border, a heading's rule) becomes an artifact. A field element holds no content at all: it
// records its child's rectangle for the widget and paints the child after it, outside.
class Tagged : public Node {
public:
    Tagged(QByteArray type, NodePtr child, TagNeeds needs = {});

    double intrinsicWidth(LayoutContext& ctx) override { return child_->intrinsicWidth(ctx); }
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;
    std::optional<Split> splitForced(LayoutContext& ctx, double height) override;
    int lineCount() const override { return child_->lineCount(); }
    std::optional<Split> splitAtLine(LayoutContext& ctx, int lines) override;

private:
    std::optional<Split> parts(std::optional<Split> split) const;

    QByteArray type_;
    NodePtr child_;
    TagNeeds needs_;
    std::shared_ptr<TagChain> chain_;
    Size size_;
};

// The child as an element of the type; a text's language comes from its letters (fonts/TextLanguage.h).
NodePtr tagged(const char* type, NodePtr child, TagNeeds needs = {});

} // namespace covenly::layout
