#pragma once

#include "model/RecordComparison.h"

#include <QColor>
#include <QString>

namespace covenly {

// The compare page's texts in the user's language.

QString sectionKindText(SectionChange::Kind kind);
QString feedbackKindText(FeedbackChange::Kind kind);
// The field's label as the editor shows it ("Party B (client) · Email").
QString fieldLabelText(const QString& key);
QString logoChangeText(const QString& before, const QString& after);

// The marked text as rich text for a label: deletions struck through in `deleted`, insertions underlined
// in `inserted`, so that neither depends on colour alone.
QString markedHtml(const MarkedText& text, const QColor& inserted, const QColor& deleted);
// The marked text read aloud: "Payment within deleted: thirty inserted: forty-five days".
QString markedSpoken(const MarkedText& text);

} // namespace covenly
