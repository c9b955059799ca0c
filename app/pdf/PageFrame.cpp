#include "pdf/PageFrame.h"

#include "pdf/layout/Box.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/Text.h"

#include <cairo.h>

namespace covenly {

using namespace Qt::StringLiterals;
using layout::Color;

layout::PageSection pageFrame(const PdfTheme& theme) {
    layout::PageSection section;
    section.format.margins = {50, 48, 50, 56};
    const Color accent = theme.accent;
    const PdfTemplate templ = theme.templ;
    section.firstPageBackground = [accent, templ](cairo_t* cr, const layout::PageFormat& format) {
        cairo_set_source_rgb(cr, accent.r, accent.g, accent.b);
        switch (templ) {
        case PdfTemplate::Classic:
            cairo_rectangle(cr, 0, 0, format.width, 7);
            break;
        case PdfTemplate::Modern:
            cairo_rectangle(cr, format.width - 208.3465, 0, 208.3465, 12);
            break;
        case PdfTemplate::Minimal:
            cairo_rectangle(cr, 0, 0, format.width, 2);
            break;
        }
        cairo_fill(cr);
    };
    return section;
}

QString pagePart(int pageNumber, int pageCount) {
    if (pageCount < 2)
        return {};
    return u"   \u00b7   Page "_s + QString::number(pageNumber) + u" of "_s + QString::number(pageCount);
}

layout::NodePtr pageFooter(const QString& left, const QString& right, int pageNumber, int pageCount) {
    // The footer repeats on every page and takes its height from every page's content: a party name of
    // thousands of letters would leave no room for content and be shaped again for every page. Its texts
    // show at most the lines that fit in this height (about eight).
    constexpr double kTextMaxHeight = 80;
    const layout::TextStyle style = themeStyle(6.8, TextOptions().color(Color::rgb(0x9aa5b3)));
    layout::BoxStyle frame;
    frame.padding.top = 9;
    frame.border = layout::BorderSides::topOnly(Color::rgb(0xedf1f5));
    // The left text takes one line, cut with an ellipsis where it is too long, and keeps 12 pt from the
    // right one in every script: the same on every page.
    constexpr double kTextGap = 12;
    layout::TextStyle leftStyle = style;
    leftStyle.singleLine = true;
    return layout::box(
        frame,
        layout::row({layout::expand(layout::text(left, leftStyle, kTextMaxHeight)), layout::hgap(kTextGap),
                     layout::text(right + pagePart(pageNumber, pageCount), style, kTextMaxHeight)},
                    layout::Align::Center));
}

} // namespace covenly
