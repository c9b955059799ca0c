#include "images/PrepareLogo.h"
#include "base/Futures.h"

#include "images/LogoLog.h"
#include "images/PngEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace covenly {

Q_LOGGING_CATEGORY(lcLogo, "covenly.logo", QtWarningMsg)

namespace {

// The deepest image the accepted decoders produce has 8 bytes per pixel (a PNG with 16-bit colour and
// alpha), so every image the pixel limit admits still fits; a header that lies about its size cannot
// make a decoder allocate more.
constexpr qint64 kDeepestBytesPerPixel = 8;
constexpr int kAllocationLimitMiB = int((kMaxImagePixels * kDeepestBytesPerPixel + (1 << 20) - 1) >> 20);

// The JPEG decoder reports damaged data (a truncated file, a broken entropy segment) only as a warning in
// this category and still hands out the partial image. While a logo is decoded, such warnings on the
// decoding thread are collected instead of printed.
constexpr const char* kJpegCategory = "qt.gui.imageio.jpeg";
thread_local QStringList* t_decoderWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Logging rules may silence that category; its warnings must still arrive, or damage would pass unseen.
void logoCategoryFilter(QLoggingCategory* category) {
    if (g_previousFilter) {
        g_previousFilter(category);
    }
    if (std::strcmp(category->categoryName(), kJpegCategory) == 0) {
        category->setEnabled(QtWarningMsg, true);
    }
}

void logoMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_decoderWarnings && type != QtDebugMsg && type != QtInfoMsg && context.category &&
        std::strcmp(context.category, kJpegCategory) == 0) {
        t_decoderWarnings->append(message);
        return;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

void setUpDecoding() {
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(kAllocationLimitMiB);
        g_previousHandler = qInstallMessageHandler(logoMessageHandler);
        g_previousFilter = QLoggingCategory::installFilter(logoCategoryFilter);
    });
}

class DecoderWarnings {
public:
    DecoderWarnings() { t_decoderWarnings = &warnings; }
    ~DecoderWarnings() { t_decoderWarnings = nullptr; }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    QStringList warnings;
};

// A progressive JPEG is decoded once per scan, so thousands of tiny scans would keep the decoder busy for
// minutes; real files have a few dozen at most.
constexpr int kMaxJpegScans = 100;

// Whether the JPEG's markers lead to its end-of-image marker within kMaxJpegScans scans. A file cut short
// anywhere, in a header or in the compressed data, does not get there.
bool jpegReachesEnd(const QByteArray& bytes) {
    int scans = 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return false;
    }
    qsizetype pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) {
            return false;
        }
        while (pos < size && data[pos] == 0xFF) {
            ++pos; // fill bytes
        }
        if (pos >= size) {
            return false;
        }
        const uchar marker = data[pos++];
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // markers without a length
        }
        if (pos + 2 > size) {
            return false;
        }
        const int length = (data[pos] << 8) | data[pos + 1];
        if (length < 2) {
            return false;
        }
        pos += length;
        if (marker == 0xDA) {
            if (++scans > kMaxJpegScans) {
                return false;
            }
            // Compressed data runs to the next marker that is neither a stuffed zero nor a restart.
            while (pos + 1 < size) {
                if (data[pos] == 0xFF && data[pos + 1] != 0x00 &&
                    !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7)) {
                    break;
                }
                ++pos;
            }
            if (pos + 1 >= size) {
                return false;
            }
        }
    }
    return false;
}

std::optional<QImage> decodeUpright(const QByteArray& fileBytes) {
    QByteArray bytes = fileBytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The content decides, never the file name; the format is asked before reading.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    const bool jpeg = format == "jpeg" || format == "jpg";
    if (format != "png" && format != "webp" && !jpeg) {
        qCInfo(lcLogo) << "logo refused: format" << (format.isEmpty() ? "unknown"_ba : format);
        return std::nullopt;
    }
    if (jpeg && !jpegReachesEnd(bytes)) {
        qCInfo(lcLogo) << "logo refused: JPEG data ends early or has too many scans";
        return std::nullopt;
    }
    buffer.seek(0);

    DecoderWarnings warnings;
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);

    // The header alone; the stored orientation may swap the sides, which leaves the product unchanged.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        qCInfo(lcLogo) << "logo refused: header unreadable" << reader.errorString();
        return std::nullopt;
    }
    if (!withinPixelLimit(declared)) {
        qCInfo(lcLogo) << "logo refused: declared size" << declared;
        return std::nullopt;
    }

    QImage image;
    if (!reader.read(&image) || image.isNull() || reader.error() != QImageReader::UnknownError) {
        qCInfo(lcLogo) << "logo refused: decoding failed" << reader.errorString();
        return std::nullopt;
    }
    if (!warnings.warnings.isEmpty()) {
        qCInfo(lcLogo) << "logo refused: damaged data" << warnings.warnings.first();
        return std::nullopt;
    }
    if (!withinPixelLimit(image.size())) {
        return std::nullopt;
    }
    return image;
}

std::optional<QByteArray> encodeJpeg(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kLogoJpegQuality);
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return out;
}

// The image with its longer side at most `side`, sampled nearest-neighbour; both new sides are rounded
// down, but never below one pixel.
QImage fitted(const QImage& image, int side) {
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 longer = width > height ? width : height;
    if (longer <= side) {
        return image;
    }
    const int newWidth = int(qMax<qint64>(1, width * side / longer));
    const int newHeight = int(qMax<qint64>(1, height * side / longer));
    return image.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

std::optional<QByteArray> shrinkUpright(const QImage& upright) {
    // Transparency must survive, so images with alpha are only ever stored as PNG.
    const bool transparent = upright.hasAlphaChannel();
    for (const int side : kLogoTargetSides) {
        const QImage image = fitted(upright, side);
        if (image.isNull()) {
            return std::nullopt;
        }
        if (const auto png = encodePng(image); png && png->size() <= kMaxStoredLogoBytes) {
            return png;
        }
        if (transparent) {
            continue;
        }
        if (const auto jpeg = encodeJpeg(image); jpeg && jpeg->size() <= kMaxStoredLogoBytes) {
            return jpeg;
        }
    }
    qCInfo(lcLogo) << "logo refused: too large at every size";
    return std::nullopt;
}

} // namespace

QString logoTooLargeMessage() {
    return u"Logo must be 20 MB or smaller."_s;
}
QString logoUnusableMessage() {
    return u"Use a PNG, JPG or WebP logo."_s;
}

std::optional<QByteArray> shrinkLogo(const QByteArray& fileBytes) {
    setUpDecoding();
    try {
        const std::optional<QImage> upright = decodeUpright(fileBytes);
        if (!upright) {
            return std::nullopt;
        }
        return shrinkUpright(*upright);
    } catch (const std::exception& error) {
        qCWarning(lcLogo) << "logo refused:" << error.what();
    } catch (...) {
        qCWarning(lcLogo) << "logo refused: unknown failure";
    }
    return std::nullopt;
}

QFuture<LogoResult> prepareLogo(const QByteArray& fileBytes) {
    if (fileBytes.size() > kMaxLogoFileBytes) {
        return readyFuture(LogoResult{std::nullopt, logoTooLargeMessage()});
    }
    setUpDecoding();
    return QtConcurrent::run(shrinkLogo, fileBytes).then([](const std::optional<QByteArray>& stored) {
        if (!stored) {
            return LogoResult{std::nullopt, logoUnusableMessage()};
        }
        return LogoResult{QString::fromLatin1(stored->toBase64()), QString()};
    });
}

} // namespace covenly
