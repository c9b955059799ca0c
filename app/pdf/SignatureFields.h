#pragma once

#include "pdf/layout/Tags.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <QString>

class QPDF;

namespace covenly {

// Adds an unsigned signature field named `name` (also its text for assistive technology) whose widget
// covers `place`, to the page's annotations, the form's fields and, as an object reference, to the
// form element `formElement`. The widget's appearance is empty: unsigned, the page looks as before.
void addSignatureField(QPDF& pdf, QPDFObjectHandle formElement, const QString& name,
                       const layout::FieldPlace& place);

} // namespace covenly
