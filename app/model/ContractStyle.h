#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace covenly {

// The look a contract chooses: its accent colour and its template.

// The accent colour of a new contract, and of one whose stored colour is no colour.
QString defaultAccentColor();
// "#" followed by six hexadecimal digits, in either letter case.
bool isAccentColor(const QString& text);
// The colour the swatches and the documents use for a stored text: the text in lower case when it is an
// accent colour, otherwise the default.
QString effectiveAccentColor(const QString& stored);

// The templates a record may name, as stored; the first is the default.
inline constexpr QStringView kClassicTemplate = u"classic";
inline constexpr QStringView kModernTemplate = u"modern";
inline constexpr QStringView kMinimalTemplate = u"minimal";
bool isTemplateName(const QString& name);

} // namespace covenly
