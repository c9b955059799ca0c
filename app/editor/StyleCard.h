#pragma once

#include "editor/EditorFormCard.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>

namespace covenly {

class SegmentedControl;

// The six accent colours offered as swatches, in this order.
QStringList accentPresets();

// A template as stored and as labelled (English; shown looked up).
struct TemplateChoice {
    QString value;
    QString label;
};
const QList<TemplateChoice>& templateChoices();

// One round accent swatch. It is a checkable button whose checked state is the colour being the current
// one, so assistive technology announces "Accent colour #…" and whether it is selected. Clicking it does
// not change that state by itself; the card sets it from the record.
class AccentSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSize = 34;
    static constexpr int kRingWidth = 3;

    AccentSwatch(const QString& hex, QWidget* parent = nullptr);

    QString hex() const { return hex_; }
    QSize sizeHint() const override { return {kSize, kSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QString hex_;
};

// "Style": the template as a segmented control, the accent swatches and the accent colour as text.
class StyleCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit StyleCard(AppState& state, QWidget* parent = nullptr);

    // The swatches of the current inputs, in preset order.
    QList<AccentSwatch*> swatches() const;

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    void updateFromState() override;

private:
    QList<QPointer<AccentSwatch>> swatches_;
};

} // namespace covenly
