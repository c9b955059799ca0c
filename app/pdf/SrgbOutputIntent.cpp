/*
 * Gives a PDF one sRGB output intent as a finishing step. The step takes the compressed profile
 * from the program's resources, puts it in a new stream of the document at hand, and sets the
 * catalog's /OutputIntents to an array with a single intent that refers to that stream.
 */
#include "pdf/SrgbOutputIntent.h"

#include "pdf/PdfError.h"
#include "pdf/PdfStreams.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// The profile compressed once per process: every file embeds the same bytes.
QByteArray compressedSrgbProfile() {
    QFile file(u":/assets/color/sRGB.icc"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(u"the sRGB profile is missing from the program"_s);
    return deflated(file.readAll(), FlateLevel::Best);
}

} // namespace

PdfFinishingStep srgbOutputIntentStep() {
    return [](QPDF& pdf) {
        // Set on the first run of the step, not when the step is made. If reading throws, the
        // static stays unset and the next run tries again.
        static const QByteArray profile = compressedSrgbProfile();
        QPDFObjectHandle stream = pdf.newStream();
        replaceWithCompressed(stream, profile);
        // The number of colour components, which must agree with the embedded profile: three for
        // RGB.
        stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        const std::string condition = "sRGB IEC61966-2.1";
        QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
        intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
        intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
        intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString(condition));
        intent.replaceKey("/Info", QPDFObjectHandle::newString(condition));
        intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
        intent.replaceKey("/DestOutputProfile", stream);
        QPDFObjectHandle intents = QPDFObjectHandle::newArray();
        intents.appendItem(pdf.makeIndirectObject(intent));
        pdf.getRoot().replaceKey("/OutputIntents", intents);
    };
}

} // namespace covenly
