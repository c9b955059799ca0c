#pragma once

#include <QByteArray>

typedef struct _PangoContext PangoContext;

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

private:
    PangoContext* pango_;
    QByteArray families_;
};

} // namespace covenly::layout
