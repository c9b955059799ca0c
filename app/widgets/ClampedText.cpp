/*
 * Draws a fixed text on one line or wrapped over a limited number of lines, with an ellipsis where
 * it is cut. The same lines() result feeds the height calculation, the painting and shownText(),
 * so what is measured is what is drawn. A limit of one line takes a separate, cheaper path through
 * singleLine() and needs no height for width. Nothing is cached: each call lays the text out again
 * for the width it is given.
 */
#include "widgets/ClampedText.h"

#include "theme/PhraseBreaks.h"
#include "theme/Theme.h"

#include <QPainter>
#include <QTextLayout>

namespace covenly {
namespace {

// Returns a function instead of a colour, so the theme is looked up whenever the colour is needed;
// the tone is captured by value and outlives this call.
ClampedText::ColorSource toneColor(ClampedText::Tone tone) {
    return [tone] {
        const ThemeColors& colors = currentThemeColors();
        return tone == ClampedText::Tone::Primary ? colors.onSurface : colors.onSurfaceVariant;
    };
}

} // namespace

// A limit below 1 is raised to 1. The parameter has been moved from once the body runs, so the
// body reads text_.
ClampedText::ClampedText(QString text, const QFont& font, int maxLines, ColorSource color, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , maxLines_(qMax(1, maxLines))
    , color_(std::move(color)) {
    setFont(font);
    if (maxLines_ == 1) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Without this flag a layout would not call heightForWidth(), and the widget's height
        // would not follow the wrapping.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    setAccessibleName(text_);
}

ClampedText::ClampedText(QString text, const QFont& font, int maxLines, Tone tone, QWidget* parent)
    : ClampedText(std::move(text), font, maxLines, toneColor(tone), parent) {}

int ClampedText::heightForWidth(int width) const {
    if (maxLines_ == 1)
        return fontMetrics().height();
    return int(lines(width).size()) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    if (maxLines_ == 1)
        return {metrics.horizontalAdvance(text_), metrics.height()};
    // Long texts ask for at most 400 and the height that their wrapping needs there: a text 900
    // wide gets the hint 400 by the height of its lines at 400.
    const int width = qMin(metrics.horizontalAdvance(text_), 400);
    return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    if (maxLines_ == 1)
        return {metrics.horizontalAdvance(QStringLiteral("\u2026")), metrics.height()};
    return {metrics.averageCharWidth() * 6, metrics.lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color());
    // The interface's direction, not the first letter's: an Arabic line that starts with "PDF" reads
    // from the right.
    painter.setLayoutDirection(layoutDirection());
    const int flags = int(Qt::AlignAbsolute) | int(Qt::AlignVCenter) |
                      int(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    if (maxLines_ == 1) {
        painter.drawText(rect(), flags, singleLine(width()));
        return;
    }
    const int lineHeight = fontMetrics().lineSpacing();
    const QStringList shown = lines(width());
    for (int i = 0; i < shown.size(); ++i)
        painter.drawText(QRect(0, i * lineHeight, width(), lineHeight), flags, shown[i]);
}

QString ClampedText::singleLine(int width) const {
    // elidedText() measures letter-spaced text a little wider than horizontalAdvance() does, and would
    // cut a text that fits its own size hint exactly.
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text_) <= width)
        return text_;
    return metrics.elidedText(text_, Qt::ElideRight, width);
}

QStringList ClampedText::lines(int width) const {
    if (maxLines_ == 1)
        return {singleLine(width)};
    // Returns one entry even for an empty text, so the height stays at least one line.
    if (width <= 0 || text_.isEmpty())
        return {text_};
    QStringList out;
    // Line positions refer to this string and not to text_, so the pieces below must be cut from
    // it too.
    const QString shown = withPhraseBreaks(text_);
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 3, this holds on the third line, when two are already stored. A shorter
        // text ends the loop earlier and yields fewer lines.
        if (out.size() == maxLines_ - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            out.append(fontMetrics().elidedText(shown.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        out.append(shown.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

} // namespace covenly
