#include "widgets/ClampedText.h"

#include "theme/PhraseBreaks.h"
#include "theme/Theme.h"

#include <QPainter>
#include <QTextLayout>

namespace covenly {

ClampedText::ClampedText(QString text, QFont font, int maxLines, Tone tone, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , maxLines_(qMax(1, maxLines))
    , tone_(tone) {
    setFont(font);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

int ClampedText::heightForWidth(int width) const {
    return int(lines(width).size()) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const {
    const int width = qMin(fontMetrics().horizontalAdvance(text_), 400);
    return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 6, fontMetrics().lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ThemeColors& colors = currentThemeColors();
    painter.setPen(tone_ == Tone::Primary ? colors.onSurface : colors.onSurfaceVariant);
    // The interface's direction, not the first letter's: an Arabic line that starts with "PDF" reads
    // from the right.
    painter.setLayoutDirection(layoutDirection());
    const int flags = int(Qt::AlignAbsolute) | int(Qt::AlignVCenter) |
                      int(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const int lineHeight = fontMetrics().lineSpacing();
    const QStringList shown = lines(width());
    for (int i = 0; i < shown.size(); ++i)
        painter.drawText(QRect(0, i * lineHeight, width(), lineHeight), flags, shown[i]);
}

QStringList ClampedText::lines(int width) const {
    if (width <= 0 || text_.isEmpty())
        return {text_};
    QStringList out;
    const QString shown = withPhraseBreaks(text_);
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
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
