#include "pdf/SrgbOutputIntent.h"

#include "pdf/PdfError.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

QByteArray srgbProfile() {
    QFile file(u":/assets/color/sRGB.icc"_s);
    if (!file.open(QIODevice::ReadOnly))
        throw PdfError(u"the sRGB profile is missing from the program"_s);
    return file.readAll();
}

} // namespace

PdfFinishingStep srgbOutputIntentStep() {
    return [](QPDF& pdf) {
        static const QByteArray profile = srgbProfile();
        QPDFObjectHandle stream = pdf.newStream(std::string(profile.constData(), size_t(profile.size())));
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
