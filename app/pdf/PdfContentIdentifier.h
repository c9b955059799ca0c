#pragma once

class QPDF;

namespace covenly {

// Gives a document without an /ID one derived from its objects as they stand (every object but the
// document information), so two builds of the same content at different times share it. The writer
// keeps this as the first word and derives the second from the whole file it writes. A document that
// has an /ID keeps it, so finishing a finished file changes nothing.
void setContentIdentifier(QPDF& document);

} // namespace covenly
