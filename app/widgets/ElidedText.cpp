/*
 * Draws one fixed line of text, shortened to the current width when it does not fit. shownText()
 * decides what is drawn, and paintEvent() uses its result, so the two agree at each width. The
 * size hints tell the layout how far the line may shrink.
 */
#include "widgets/ElidedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace covenly {

ElidedText::ElidedText(QString text, const QFont& font, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , color_(std::move(color)) {
    setFont(font);
    // Preferred lets a layout narrow the widget down to its minimum hint, while the height stays
    // that of the font.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QString ElidedText::shownText() const {
    // elidedText() measures letter-spaced text a little wider than horizontalAdvance() does, and would
    // cut a text that fits its own size hint exactly.
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text_) <= width()) {
        return text_;
    }
    return metrics.elidedText(text_, Qt::ElideRight, width());
}

QSize ElidedText::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize ElidedText::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // The narrowest useful width is that of the ellipsis alone.
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")), metrics.height()};
}

void ElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color());
    painter.setFont(font());
    const Qt::Alignment alignment =
        QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter);
    painter.drawText(rect(), int(alignment), shownText());
}

} // namespace covenly
