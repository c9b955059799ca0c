// The logo's shrinking: any picked file's bytes (up to the picked-file limit, as prepareLogo lets
// through) -> shrinkLogo -> PNG or JPEG bytes or nothing. What comes out is within the stored-file limit,
// is a PNG or a JPEG by its content, has its longer side at most the first target size, and is a PNG
// whenever the decoded image had transparency.

#include "FuzzSupport.h"

#include "images/PrepareLogo.h"

#include <QBuffer>
#include <QImageReader>

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(kMaxLogoFileBytes)) {
        return 0; // refused by prepareLogo before any decoding
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> stored = shrinkLogo(bytes);
    if (!stored) {
        return 0;
    }
    FUZZ_CHECK(!stored->isEmpty() && stored->size() <= kMaxStoredLogoBytes, QString::number(stored->size()));

    QByteArray copy = *stored;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    FUZZ_CHECK(format == "png" || format == "jpeg", QString::fromLatin1(format));
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    const QImage image = reader.read();
    FUZZ_CHECK(!image.isNull(), reader.errorString());
    FUZZ_CHECK(qMax(image.width(), image.height()) <= kLogoTargetSides[0],
               QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));

    QByteArray original = bytes;
    QBuffer originalBuffer(&original);
    originalBuffer.open(QIODevice::ReadOnly);
    QImageReader originalReader(&originalBuffer);
    const QImage decoded = originalReader.read();
    if (!decoded.isNull() && decoded.hasAlphaChannel()) {
        FUZZ_CHECK(format == "png", QStringLiteral("transparent logo stored as JPEG"));
    }
    return 0;
}
