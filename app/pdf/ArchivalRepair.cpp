/*
 * Walks the document's objects and drops /Interpolate from the dictionary of each image stream;
 * non-stream objects and streams of other subtypes are skipped untouched.
 */
#include "pdf/ArchivalRepair.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace covenly {

PdfFinishingStep archivalRepairStep() {
    return [](QPDF& pdf) {
        for (QPDFObjectHandle& object : pdf.getAllObjects()) {
            if (!object.isStream())
                continue;
            QPDFObjectHandle dictionary = object.getDict();
            if (dictionary.getKey("/Subtype").isNameAndEquals("/Image"))
                dictionary.removeKey("/Interpolate");
        }
    };
}

} // namespace covenly
