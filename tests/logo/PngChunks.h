#pragma once

// PNG files put together chunk by chunk, for images no encoder would write on purpose.

#include <QByteArray>
#include <QtEndian>

namespace covenly::test {

inline quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline QByteArray bigEndian32(quint32 value) {
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(crc32Of(type + data));
}

// A complete, valid PNG whose samples are all zero (black, and transparent where there is alpha). Rows of
// zeros compress about a thousand to one, so a small file can hold a very large image: 23,000 x 23,000
// one-bit pixels (2.1 GB once decoded to 32-bit colour) take about 64 KB.
enum class PngColour : quint8 { Grey = 0, Rgb = 2, GreyAlpha = 4, RgbAlpha = 6 };

inline QByteArray blankPng(quint32 width, quint32 height, int bitDepth, PngColour colour) {
    const int channels = colour == PngColour::Grey        ? 1
                         : colour == PngColour::Rgb       ? 3
                         : colour == PngColour::GreyAlpha ? 2
                                                          : 4;
    const qsizetype rowBytes = 1 + (qsizetype(width) * channels * bitDepth + 7) / 8; // filter byte first
    const QByteArray rows(rowBytes * qsizetype(height), '\0');
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += char(bitDepth);
    header += char(colour);
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    // qCompress writes the zlib stream an image chunk holds, after four bytes of its own.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngChunk("IEND", {});
}

inline QByteArray blankBilevelPng(quint32 width, quint32 height) {
    return blankPng(width, height, 1, PngColour::Grey);
}

} // namespace covenly::test
