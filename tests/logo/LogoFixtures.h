#pragma once

// Image files made in the test, each showing one thing the logo path must handle.

#include "PngChunks.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>

#include <optional>

namespace covenly::test {

inline QByteArray encodeImage(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) {
        writer.setQuality(quality);
    }
    writer.write(image);
    return out;
}

struct DecodedLogo {
    QByteArray format;
    QImage image;
    QByteArray bytes;
};

// The stored Base64 text read back as the file it holds.
inline std::optional<DecodedLogo> decodeStored(const QString& base64) {
    DecodedLogo logo;
    logo.bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&logo.bytes);
    buffer.open(QIODevice::ReadOnly);
    logo.format = QImageReader::imageFormat(&buffer);
    QImageReader reader(&buffer, logo.format);
    if (!reader.read(&logo.image)) {
        return std::nullopt;
    }
    return logo;
}

// Soft overlapping colour fields with a fine grain, like a photograph: smooth enough for a small JPEG,
// too busy for a small PNG.
inline QImage photoLike(int width, int height, quint32 seed = 5) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 140, 160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double scale = width / 3000.0;
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(random.bounded(width), random.bounded(height));
        const double radius = (100 + random.bounded(600)) * scale;
        QColor colour(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), 200);
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, colour);
        colour.setAlpha(0);
        gradient.setColorAt(1, colour);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    const int cell = qMax(1, int(12 * scale));
    QImage grain(width / cell + 1, height / cell + 1, QImage::Format_ARGB32);
    for (int y = 0; y < grain.height(); ++y) {
        for (int x = 0; x < grain.width(); ++x) {
            const int v = int(random.bounded(256));
            grain.setPixel(x, y, qRgba(v, v, v, 6));
        }
    }
    painter.drawImage(QRect(0, 0, width, height), grain);
    return image;
}

// The same PNG with its header claiming another size (the checksum made to match).
inline QByteArray pngWithDeclaredSize(QByteArray png, quint32 width, quint32 height) {
    // Signature (8), IHDR length (4) and type (4), then width and height.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32Of(png.mid(12, 17)), png.data() + 29);
    return png;
}

// The PNG grown to exactly `total` bytes by a text chunk before its end chunk.
inline QByteArray pngPaddedTo(const QByteArray& png, qsizetype total) {
    const qsizetype end = png.size() - 12; // the IEND chunk
    const qsizetype overhead = 12 + 8;     // chunk frame and the keyword with its separator
    const QByteArray text = QByteArray("Comment") + '\0' + QByteArray(total - png.size() - overhead, 'x');
    return png.left(end) + pngChunk("tEXt", text) + png.mid(end);
}

// The chunks of a PNG file as (type, data).
inline QList<std::pair<QByteArray, QByteArray>> pngChunks(const QByteArray& png) {
    QList<std::pair<QByteArray, QByteArray>> chunks;
    qsizetype pos = 8;
    while (pos + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        chunks.append({png.mid(pos + 4, 4), png.mid(pos + 8, length)});
        pos += 12 + length;
    }
    return chunks;
}

// A JPEG of the image with an EXIF block that gives the orientation (1 to 8).
inline QByteArray jpegWithOrientation(const QImage& image, quint16 orientation) {
    const QByteArray jpeg = encodeImage(image, "jpeg", 95);
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\0\0", 2);     // padding of the value
    tiff += QByteArray("\0\0\0\0", 4); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A JPEG whose frame header claims another size.
inline QByteArray jpegWithDeclaredSize(QByteArray jpeg, quint16 width, quint16 height) {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) {
        return {};
    }
    qToBigEndian(height, jpeg.data() + sof + 5);
    qToBigEndian(width, jpeg.data() + sof + 7);
    return jpeg;
}

// The JPEG with its last scan repeated, as a file made to keep a decoder busy would be.
inline QByteArray jpegWithRepeatedScan(const QByteArray& jpeg, int times) {
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - 2 - lastScan);
    return jpeg.left(jpeg.size() - 2) + scan.repeated(times) + QByteArray("\xFF\xD9", 2);
}

// A small GIF image (a 1 x 1 red pixel).
inline QByteArray tinyGif() {
    static const unsigned char gif[] = {'G',  'I', 'F',  '8',  '9', 'a', 1, 0, 1, 0,
                                        0x80, 0,   0,                  // header, screen, global colour table
                                        0xFF, 0,   0,    0,    0,   0, // red, black
                                        0x2C, 0,   0,    0,    0,   1,   0, 1, 0, 0, // image descriptor
                                        2,    2,   0x44, 0x01, 0,                    // LZW data
                                        0x3B};                                       // trailer
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof(gif));
}

// Overwrites `count` bytes from `at` with `value`.
inline QByteArray damaged(QByteArray bytes, qsizetype at, qsizetype count, char value = 0x5A) {
    for (qsizetype i = at; i < at + count && i < bytes.size(); ++i) {
        bytes[i] = value;
    }
    return bytes;
}

} // namespace covenly::test
