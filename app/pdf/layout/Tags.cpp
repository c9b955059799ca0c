/*
 * Writes structure tags to cairo and, when a log is attached to the context, records each opened
 * tag there in painting order. Tagged wraps a node in one such tag and passes layout and division
 * on to it. The parts of a divided node share a TagChain, through which their later records point
 * back to the first.
 */
#include "pdf/layout/Tags.h"

#include "fonts/TextLanguage.h"
#include "pdf/layout/Text.h"

#include <cairo.h>

namespace covenly::layout {

namespace {

// Cairo identifies user data by the address of the key, so its content does not matter.
const cairo_user_data_key_t kTagLogKey{};

TagLog* tagLog(cairo_t* cr) {
    return static_cast<TagLog*>(cairo_get_user_data(cr, &kTagLogKey));
}

} // namespace

// No destroy function is given: the context does not own the log, which must stay alive while tags
// are painted.
void attachTagLog(cairo_t* cr, TagLog* log) {
    cairo_set_user_data(cr, &kTagLogKey, log, nullptr);
}

void beginTag(cairo_t* cr, const char* type, const TagNeeds& needs, TagChain* chain) {
    cairo_tag_begin(cr, type, "");
    TagLog* log = tagLog(cr);
    if (!log)
        return;
    TagRecord record{type, needs, -1, {}, log->page};
    // A chain already started in this log makes the record a continuation; a chain that is new or
    // belongs to another log starts here. The size is read before the push, so it is this record's
    // own index: with 5 records logged, firstRecord becomes 5.
    if (chain && chain->log == log)
        record.continues = chain->firstRecord;
    else if (chain)
        *chain = {log, int(log->tags.size())};
    log->tags.push_back(std::move(record));
}

void endTag(cairo_t* cr, const char* type) {
    cairo_tag_end(cr, type);
}

void linkTag(cairo_t* cr, const QByteArray& attributes) {
    cairo_tag_begin(cr, CAIRO_TAG_LINK, attributes.constData());
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    if (TagLog* log = tagLog(cr))
        log->tags.push_back({"Link", {}, -1, {}, log->page});
}

// Applies to the newest record, so it must be called before another tag is begun. On a page 842
// high, untransformed, a box at y 100 and 20 high gets bottom 722 and top 742.
void placeLastTag(cairo_t* cr, double x, double y, double width, double height) {
    TagLog* log = tagLog(cr);
    if (!log || log->tags.empty())
        return;
    double left = x;
    double top = y;
    double right = x + width;
    double bottom = y + height;
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    // The surface's device space has its origin at the top left; PDF user space at the bottom left.
    log->tags.back().place = {log->page, left, log->pageHeight - bottom, right, log->pageHeight - top};
}

Tagged::Tagged(QByteArray type, NodePtr child, TagNeeds needs)
    : type_(std::move(type))
    , child_(std::move(child))
    , needs_(std::move(needs))
    , chain_(std::make_shared<TagChain>()) {
    // Copied so that a container reading these from the wrapper finds the child's values.
    expanded = child_->expanded;
    widthLimit = child_->widthLimit;
    keep = child_->keep;
    outlineTitle = child_->outlineTitle;
}

Size Tagged::layout(LayoutContext& ctx, double maxWidth) {
    size_ = child_->layout(ctx, maxWidth);
    return size_;
}

void Tagged::paint(cairo_t* cr, double x, double y) const {
    beginTag(cr, type_.constData(), needs_, chain_.get());
    // A field's element is placed and closed before the child paints, so the child's content stays
    // outside it.
    if (!needs_.field.isEmpty()) {
        placeLastTag(cr, x, y, size_.width, size_.height);
        endTag(cr, type_.constData());
        child_->paint(cr, x, y);
        return;
    }
    child_->paint(cr, x, y);
    endTag(cr, type_.constData());
}

// Keeps "cannot be divided" and null parts as they are, so no tag is made around nothing.
std::optional<Split> Tagged::parts(std::optional<Split> split) const {
    if (!split)
        return split;
    auto wrap = [this](NodePtr part) -> NodePtr {
        if (!part)
            return part;
        auto t = std::make_shared<Tagged>(type_, std::move(part), needs_);
        t->chain_ = chain_;
        return t;
    };
    return Split{wrap(split->first), wrap(split->rest)};
}

std::optional<Split> Tagged::split(LayoutContext& ctx, double height) {
    return parts(child_->split(ctx, height));
}

std::optional<Split> Tagged::splitForced(LayoutContext& ctx, double height) {
    return parts(child_->splitForced(ctx, height));
}

std::optional<Split> Tagged::splitAtLine(LayoutContext& ctx, int lines) {
    return parts(child_->splitAtLine(ctx, lines));
}

NodePtr tagged(const char* type, NodePtr child, TagNeeds needs) {
    if (!child)
        return child;
    // Must run before the child is moved from. A language given by the caller wins over the one
    // found in the text.
    if (const auto* t = dynamic_cast<const Text*>(child.get()); t && needs.lang.isEmpty())
        needs.lang = readerLanguageOfText(t->text());
    return std::make_shared<Tagged>(type, std::move(child), std::move(needs));
}

} // namespace covenly::layout
