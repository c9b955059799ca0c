/*
 * Lets the user pick a contract's template and accent colour, and paints the round swatches. Each
 * control writes to the contract record through the state: the template by a plain edit, a swatch
 * by a structural edit, the hex input through its store function. Nothing is selected on the
 * swatches by the click itself; updateFromState reads the record back and checks the one that
 * matches. The swatches and the hex input therefore share the record's accent colour as their
 * single source.
 */
#include "editor/StyleCard.h"

#include "editor/EditorFormInputs.h"
#include "model/ContractStyle.h"
#include "model/Limits.h"
#include "model/TextRules.h"
#include "text/UiText.h"
#include "theme/FocusRing.h"
#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/SegmentedControl.h"
#include "widgets/WrapRowLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kSwatchSpacing = 8;

// Takes the English label from templateChoices and returns the text to show. Anything other than
// Modern or Minimal gets the Classic label, so a new template needs its own branch here as well as
// an entry in the list.
QString templateLabel(const QString& english) {
    // One literal per call keeps the keys visible to the catalogue check.
    if (english == u"Modern"_s) {
        return uiText(u"Modern"_s);
    }
    if (english == u"Minimal"_s) {
        return uiText(u"Minimal"_s);
    }
    return uiText(u"Classic"_s);
}

} // namespace

QStringList accentPresets() {
    return {defaultAccentColor(), u"#0f766e"_s, u"#7c3aed"_s, u"#be123c"_s, u"#b45309"_s, u"#111827"_s};
}

const QList<TemplateChoice>& templateChoices() {
    static const QList<TemplateChoice> choices{
        {kClassicTemplate.toString(), u"Classic"_s},
        {kModernTemplate.toString(), u"Modern"_s},
        {kMinimalTemplate.toString(), u"Minimal"_s},
    };
    return choices;
}

// The size is fixed because paintEvent measures its rings inward from the widget's edge.
AccentSwatch::AccentSwatch(const QString& hex, QWidget* parent)
    : QAbstractButton(parent)
    , hex_(hex) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSize, kSize);
    // Announced as built, with the colour's own text, as one of a set of choices (before the name is
    // set: that already looks the button's interface up).
    presentAsRadioItem(this);
    setAccessibleName(u"Accent colour "_s + hex);
    setToolTip(hex);
}

// Layers are painted from the outside in, each covering the middle of the one before. With a size
// of 34 and a ring of 3, a checked swatch has a 34 pixel disc, a 28 pixel disc of card colour and
// a 24 pixel disc of the accent, which leaves a 2 pixel gap.
void AccentSwatch::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = currentThemeColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    if (isChecked()) {
        // The ring fills the outer 3 pixels; the colour sits inside it with a thin gap of the card colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.onSurface);
        painter.drawEllipse(outer);
        painter.setBrush(colors.surface);
        painter.drawEllipse(outer.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth));
        painter.setBrush(QColor(hex_));
        painter.drawEllipse(outer.adjusted(kRingWidth + 2, kRingWidth + 2, -kRingWidth - 2, -kRingWidth - 2));
    } else {
        // A colour close to the card's own (the near-black preset on a dark card) gets a hairline edge.
        const QColor fill(hex_);
        // Lightness runs from 0 to 1. The preset #111827 has about 0.11, so on a card of 0.10 the
        // difference is 0.01 and the edge is drawn, while on a white card it is 0.89 and there is
        // none.
        const bool faint = std::abs(fill.lightnessF() - colors.surface.lightnessF()) < 0.12;
        painter.setPen(faint ? QPen(colors.outline, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        painter.drawEllipse(
            outer.adjusted(kRingWidth + 0.5, kRingWidth + 0.5, -kRingWidth - 0.5, -kRingWidth - 0.5));
    }
    // Inset by 1 with a pen 2 wide, the dots cover only the outermost 2 pixels, so they stay clear
    // of the colour whether or not the swatch is checked.
    if (showsFocusRing(this)) {
        QPen pen(colors.primary, 2, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(outer.adjusted(1, 1, -1, -1));
    }
}

StyleCard::StyleCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Style"_s), QString(), parent) {
    setObjectName(u"styleCard"_s);
    // Called here and not left to the base constructor, where virtual calls would not yet reach
    // this class's overrides.
    refresh();
}

// A swatch that has been deleted leaves a null pointer in the list, which is skipped, so callers
// get live swatches only.
QList<AccentSwatch*> StyleCard::swatches() const {
    QList<AccentSwatch*> out;
    for (const QPointer<AccentSwatch>& swatch : swatches_) {
        if (swatch) {
            out.append(swatch);
        }
    }
    return out;
}

void StyleCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    const ContractRecord& record = state().contract();

    QStringList labels;
    // A stored template name that matches no choice leaves the first segment, Classic, selected;
    // the record itself is not changed by that.
    int current = 0;
    for (int i = 0; i < templateChoices().size(); ++i) {
        labels.append(templateLabel(templateChoices()[i].label));
        if (templateChoices()[i].value == record.templateName) {
            current = i;
        }
    }
    auto* templates = new SegmentedControl(labels, current, host);
    templates->setObjectName(identity(u"tpl"_s));
    templates->setAccessibleName(uiText(u"Template"_s));
    connect(templates, &SegmentedControl::activated, this, [this](int index) {
        state().edit(
            [index](ContractRecord& draft) { draft.templateName = templateChoices().value(index).value; });
    });
    layout->addWidget(templates);

    auto* swatchHost = new QWidget(host);
    swatchHost->setObjectName(u"accentSwatches"_s);
    auto* swatchRow = new WrapRowLayout(swatchHost, kSwatchSpacing);
    // The list must describe the new inputs only, or updateFromState would go on setting swatches
    // of the previous ones while they still exist.
    swatches_.clear();
    for (const QString& hex : accentPresets()) {
        auto* swatch = new AccentSwatch(hex, swatchHost);
        connect(swatch, &AccentSwatch::clicked, this, [this, hex] {
            // The hex input is rebuilt with the new value.
            state().editStructure([&hex](ContractRecord& draft) { draft.accentColor = hex; });
        });
        swatchRow->addWidget(swatch);
        swatches_.append(swatch);
    }
    layout->addWidget(swatchHost);

    const QString hexLabel = u"Accent colour (hex)"_s;
    TextInputOptions hex{identity(hexLabel), uiText(u"Accent colour (hex)"_s), record.accentColor,
                         // The one input stored trimmed: the colour is a code, not prose.
                         [](ContractRecord& r, const QString& text) { r.accentColor = trimmedText(text); },
                         uiText(u"#036efc"_s)};
    hex.maxLength = kMaxHexColorLength;
    layout->addWidget(makeTextInput(state(), hex, host));
}

// The comparison is exact, including letter case, and uses the effective colour, not the raw text
// of the hex input. A colour outside the presets leaves every swatch unchecked.
void StyleCard::updateFromState() {
    const QString current = effectiveAccentColor(state().contract().accentColor);
    for (AccentSwatch* swatch : swatches()) {
        swatch->setChecked(swatch->hex() == current);
    }
}

} // namespace covenly
