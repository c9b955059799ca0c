#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

class QPDF;

namespace covenly {

// One change to a finished document, made in place on qpdf's model of it.
using PdfFinishingStep = std::function<void(QPDF&)>;

// `pdf` read with qpdf's library, every step applied in their order, and written again. The writer keeps
// the first word of the file's /ID and derives the second from the content, so equal inputs and steps
// give equal files. Throws PdfError("cannot finish the PDF: ...") when the file cannot be read or a step
// fails.
QByteArray finishedPdf(const QByteArray& pdf, const std::vector<PdfFinishingStep>& steps);

} // namespace covenly
