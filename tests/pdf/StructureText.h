#pragma once

// What a screen reader reads from a tagged PDF: the structure tree walked in order, with the text of each
// element's marked content decoded through its fonts' ToUnicode maps (and /ActualText where given).

#include <QByteArray>
#include <QStringList>

namespace covenly::test {

// One line per element that holds content, in the tree's order: "TYPE: text". A signature field's
// element reads "Form: " and the field's description for assistive technology.
QStringList structureText(const QByteArray& pdf);

} // namespace covenly::test
