#include "pdf/PdfTheme.h"

#include "model/TextRules.h"

#include <QRegularExpression>

namespace covenly {

using namespace Qt::StringLiterals;

layout::Color accentColorOf(const QString& text) {
    static const QRegularExpression pattern(u"^#[0-9a-f]{6}$"_s, QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(text).hasMatch())
        return layout::Color::rgb(0x036efc);
    return layout::Color::fromHex(text);
}

PdfTheme makePdfTheme(const ContractRecord& record, const PdfFontSet& fonts) {
    PdfTheme theme;
    theme.fonts = fonts;
    theme.accent = accentColorOf(record.accentColor);
    if (record.templateName == u"modern"_s)
        theme.templ = PdfTemplate::Modern;
    else if (record.templateName == u"minimal"_s)
        theme.templ = PdfTemplate::Minimal;
    return theme;
}

layout::TextStyle themeStyle(double size, const TextOptions& options) {
    static constexpr layout::FontWeight weights[] = {layout::FontWeight::Regular,
                                                     layout::FontWeight::SemiBold, layout::FontWeight::Bold,
                                                     layout::FontWeight::ExtraBold};
    layout::TextStyle style;
    style.size = size;
    style.color = options.colorValue;
    style.weight = weights[int(options.fontValue)];
    style.letterSpacing = options.letterSpacingValue;
    style.lineSpacing = (options.lineHeightValue - 1) * size;
    return style;
}

QString orDefault(const QString& field, const QString& fallback) {
    QString trimmed = trimmedText(field);
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace covenly
