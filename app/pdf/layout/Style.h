#pragma once

#include <QString>

#include <optional>

namespace covenly::layout {

// An opaque colour, each channel 0..1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;

    // "#rrggbb"; anything else gives black.
    static Color fromHex(const QString& hex);
    // 0xrrggbb
    static constexpr Color rgb(unsigned v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// The four weights of the document family.
enum class FontWeight { Regular = 400, SemiBold = 600, Bold = 700, ExtraBold = 800 };

// What a text run is drawn with. All lengths are points.
struct TextStyle {
    double size = 10;
    Color color;
    FontWeight weight = FontWeight::Regular;
    std::optional<double> letterSpacing; // none: the font's own spacing
    double lineSpacing = 0;              // extra space between lines
    // One line only: a text wider than its width is cut at the end with an ellipsis.
    bool singleLine = false;
};

struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Edges all(double v) { return {v, v, v, v}; }
    static Edges symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

// 1-pt border sides of one colour.
struct BorderSides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    Color color;

    static BorderSides all(Color c) { return {true, true, true, true, c}; }
    static BorderSides topOnly(Color c) { return {false, true, false, false, c}; }
    static BorderSides bottomOnly(Color c) { return {false, false, false, true, c}; }
    bool any() const { return left || top || right || bottom; }
    bool allSides() const { return left && top && right && bottom; }
    Edges widths() const {
        return {left ? 1.0 : 0.0, top ? 1.0 : 0.0, right ? 1.0 : 0.0, bottom ? 1.0 : 0.0};
    }
};

enum class Align { Start, Center, End };

} // namespace covenly::layout
