/*
 * Translates a contract record into the look of its PDF and text options into layout styles.
 * Building blocks call themeStyle() for their text, so weight and line spacing are worked out in
 * one place.
 */
#include "pdf/PdfTheme.h"

#include "model/ContractStyle.h"
#include "model/TextRules.h"

namespace covenly {

using namespace Qt::StringLiterals;

layout::Color accentColorOf(const QString& text) {
    return layout::Color::fromHex(effectiveAccentColor(text));
}

PdfTheme makePdfTheme(const ContractRecord& record, const PdfFontSet& fonts) {
    PdfTheme theme;
    theme.fonts = fonts;
    theme.accent = accentColorOf(record.accentColor);
    // A template name that matches neither constant leaves the Classic default in place.
    if (record.templateName == kModernTemplate)
        theme.templ = PdfTemplate::Modern;
    else if (record.templateName == kMinimalTemplate)
        theme.templ = PdfTemplate::Minimal;
    return theme;
}

layout::TextStyle themeStyle(double size, const TextOptions& options) {
    // Indexed by the value of PdfFont, so the order here must follow that enum.
    static constexpr layout::FontWeight weights[] = {layout::FontWeight::Regular,
                                                     layout::FontWeight::SemiBold, layout::FontWeight::Bold,
                                                     layout::FontWeight::ExtraBold};
    layout::TextStyle style;
    style.size = size;
    style.color = options.colorValue;
    style.weight = weights[int(options.fontValue)];
    style.letterSpacing = options.letterSpacingValue;
    // The layout takes the extra space between lines, not a factor: size 10 with line height 1.4
    // gives 4.
    style.lineSpacing = (options.lineHeightValue - 1) * size;
    return style;
}

QString orDefault(const QString& field, const QString& fallback) {
    QString trimmed = trimmedText(field);
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace covenly
