#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"
#include "pdf/layout/Style.h"

#include <optional>

namespace covenly {

enum class PdfTemplate { Classic, Modern, Minimal };

// The colour of the documents' text, of their body text, of their secondary text, and of what warns.
inline constexpr layout::Color kInk = layout::Color::rgb(0x152931);
inline constexpr layout::Color kBody = layout::Color::rgb(0x4f5d70);
inline constexpr layout::Color kMuted = layout::Color::rgb(0x657184);
inline constexpr layout::Color kDanger = layout::Color::rgb(0xb42318);

// The look of one document, made afresh from its record.
struct PdfTheme {
    PdfFontSet fonts;
    layout::Color accent;
    PdfTemplate templ = PdfTemplate::Classic;
};

PdfTheme makePdfTheme(const ContractRecord& record, const PdfFontSet& fonts);

// The accent colour the record's text stands for (effectiveAccentColor).
layout::Color accentColorOf(const QString& text);

enum class PdfFont { Regular, SemiBold, Bold, ExtraBold };

// The settings of a text style beyond its size, each with its default: TextOptions().color(c).font(f).
struct TextOptions {
    layout::Color colorValue = kInk;
    PdfFont fontValue = PdfFont::Regular;
    std::optional<double> letterSpacingValue;
    double lineHeightValue = 1.4;

    TextOptions color(layout::Color c) const { return with(&TextOptions::colorValue, c); }
    TextOptions font(PdfFont f) const { return with(&TextOptions::fontValue, f); }
    TextOptions letterSpacing(double s) const {
        return with(&TextOptions::letterSpacingValue, std::optional(s));
    }
    TextOptions lineHeight(double h) const { return with(&TextOptions::lineHeightValue, h); }

private:
    template <typename T> TextOptions with(T TextOptions::*member, T value) const {
        TextOptions copy = *this;
        copy.*member = value;
        return copy;
    }
};

// The one rule every text style of the documents is made by.
layout::TextStyle themeStyle(double size, const TextOptions& options = TextOptions());

// The field trimmed, or the default text when nothing is left.
QString orDefault(const QString& field, const QString& fallback);

} // namespace covenly
