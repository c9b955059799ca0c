#pragma once

#include "pdf/layout/ShapedText.h"
#include "pdf/layout/Style.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoContext PangoContext;
typedef struct _FcCharSet FcCharSet;

namespace covenly::layout {

// The text shaping context of the current thread: one point per unit, no glyph-position rounding and no
// hinted metrics, so that the PDF's glyph positions are the shaper's own and text extracts cleanly.
// Each thread keeps its own font map; the first use on a thread fills its caches.
class LayoutContext {
public:
    // `families` is the comma-separated fallback list every text is shaped with.
    explicit LayoutContext(QByteArray families);

    PangoContext* pango() const { return pango_; }
    const QByteArray& families() const { return families_; }

    // Tells the shaper the language of the UTF-8 text as far as its letters tell it (fonts/TextLanguage.h),
    // and sets the text in the faces made for that language: Chinese in the Chinese forms of the CJK
    // collection, Urdu in Nastaliq. A text of no known language keeps the context's families.
    void addLanguage(PangoAttrList* attrs, QByteArrayView utf8) const;

    // The UTF-8 text to hand the shaper: a character no font has becomes one replacement mark, and one
    // the shaper refuses becomes U+FFFD (PrintableText.h).
    QByteArray printable(const QString& text) const;

    // The text shaped in the style for the width (none: not wrapped) and the height limit (see
    // shapeText). Made once per document: a page footer repeats its texts on every page, and a row
    // measures a text before it lays it out.
    std::shared_ptr<const ShapedText> shaped(const QString& text, const TextStyle& style,
                                             std::optional<double> width, std::optional<double> maxHeight);

    // The line height of the style's first family at the shaping size (see LineMetrics), by weight.
    LineMetrics lineMetrics(const TextStyle& style);

private:
    // Everything of a style that shaping depends on (not the colour), the width or -1, the height limit.
    using ShapeKey =
        std::tuple<QString, double, int, std::optional<double>, double, bool, double, std::optional<double>>;

    PangoContext* pango_;
    QByteArray families_;
    const FcCharSet* coverage_ = nullptr;
    std::map<ShapeKey, std::shared_ptr<const ShapedText>> shapedTexts_;
    std::map<int, LineMetrics> lineMetrics_;
};

} // namespace covenly::layout
