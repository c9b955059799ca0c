#pragma once

#include "images/ImageHeader.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace covenly {

// Limits of the logo path in bytes; its pixels are held to kMaxImagePixels (ImageHeader.h).
inline constexpr qint64 kMaxLogoFileBytes = 20 * 1024 * 1024; // a picked file, before shrinking
inline constexpr qint64 kMaxStoredLogoBytes = 160 * 1024;     // the PNG or JPEG that is kept
inline constexpr int kLogoJpegQuality = 88;
// The longer side is tried at these sizes, in this order.
inline constexpr int kLogoTargetSides[] = {600, 400, 300, 200};

// The two messages of the logo path, in English.
QString logoTooLargeMessage(); // "Logo must be 20 MB or smaller."
QString logoUnusableMessage(); // "Use a PNG, JPG or WebP logo."

// The outcome of preparing a logo: the Base64 text to store, or the English message to show.
struct LogoResult {
    std::optional<QString> base64;
    QString message;

    bool accepted() const { return base64.has_value(); }
};

// Recognises the image by its content (PNG, JPEG or WebP only), refuses it from its header above
// kMaxImagePixels, decodes it upright and shrinks it until it is stored in at most kMaxStoredLogoBytes:
// PNG for every target side, JPEG as well for opaque images. Nothing for anything else, truncated or
// damaged data included. Runs on the calling thread and never throws.
std::optional<QByteArray> shrinkLogo(const QByteArray& fileBytes);

// The stored form of a picked file. The byte check happens at once; the shrinking runs on a worker
// thread, so callers attach their continuation with a context object. The future never fails.
QFuture<LogoResult> prepareLogo(const QByteArray& fileBytes);

} // namespace covenly
