#pragma once

// The accessibility rules for tagged PDFs a machine can check, read with qpdf's library.

#include <QByteArray>
#include <QStringList>

namespace covenly::test {

// What the document breaks of those rules, one readable line each; empty when it keeps them all:
// every piece of page content is in the structure tree or an artifact, every structure element has a
// standard type, figures have alternate text, headings skip no level, header cells have a scope, every
// annotation is in the tree and described, the parent tree matches the tree, and the catalogue has a
// language, marks the file as tagged and asks viewers to show the title; annotated pages in reading order.
QStringList uaViolations(const QByteArray& pdf);

} // namespace covenly::test
