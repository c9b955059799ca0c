/*
 * Reads image sizes from PNG and JPEG headers, and converts between JPEG data and 32-bit xRGB rows
 * through libjpeg. The size readers walk the raw bytes and check lengths before reading, so no
 * decoder is started for them. Decoding and encoding share one error scheme: libjpeg's fatal
 * errors jump back to a setjmp in the run function, which reports failure. The state that must
 * outlive such a jump belongs to the calling function, which installs the error handlers first and
 * destroys the libjpeg object afterwards, whatever the outcome.
 */
#include "pdf/layout/EncodedImage.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace covenly::layout {

namespace {

// Each byte is widened to unsigned before shifting: a first byte of 0x80 or more, moved up 24 bits
// as a plain int, would reach the sign bit.
quint32 bigEndian32(const uchar* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

int bigEndian16(const uchar* p) {
    return int(p[0]) << 8 | int(p[1]);
}

// Limits both sides to what an int holds, so the casts below keep the value.
std::optional<PixelSize> checked(quint32 width, quint32 height) {
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    return PixelSize{int(width), int(height)};
}

// Only the IHDR tag is compared here; the signature is left to imageFormatOf.
std::optional<PixelSize> pngSize(const QByteArray& bytes) {
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (bytes.size() < 24 || std::memcmp(bytes.constData() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    return checked(bigEndian32(p + 16), bigEndian32(p + 20));
}

bool isFrameHeader(uchar marker) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Hops from segment to segment, starting after the two-byte start-of-image marker. A length counts
// its own two bytes but not the marker's: a segment at 2 with length 16 puts the next one at 20.
std::optional<PixelSize> jpegSize(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return std::nullopt;
        const uchar marker = p[i + 1];
        // Advances by one byte only, as the second 0xFF may itself begin the real marker.
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // image end or scan data before any frame header
        const int length = bigEndian16(p + i + 2);
        if (length < 2)
            return std::nullopt;
        if (isFrameHeader(marker)) {
            // Length (2), precision (1), height (2), width (2).
            if (i + 9 > n || length < 7)
                return std::nullopt;
            // The frame header stores height before width, hence the swapped offsets.
            return checked(quint32(bigEndian16(p + i + 7)), quint32(bigEndian16(p + i + 5)));
        }
        // A length that points past the data ends the loop, and no size is returned.
        i += 2 + length;
    }
    return std::nullopt;
}

// The manager must stay the first member: jumpOut casts libjpeg's pointer to it back to the whole
// struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process.
[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// Everything that jumping out of the decoder could skip lives here, outside the function that jumps.
struct JpegDecode {
    jpeg_decompress_struct info{};
    JpegError error{};
    std::vector<JSAMPLE> row;
};

// On failure some rows may already be written, so their content counts only when a value is
// returned.
std::optional<JpegColours> runDecode(JpegDecode& d, const QByteArray& bytes, unsigned char* rows, int width,
                                     int height, int stride) {
    // Set before the decompressor is created, because creation can already fail and jump.
    if (setjmp(d.error.jump))
        return std::nullopt;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return std::nullopt;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so the loop below does that last step.
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d.info);
    // The caller's rows are laid out for the given size; a different one could write outside them.
    if (int(d.info.output_width) != width || int(d.info.output_height) != height)
        return std::nullopt;
    const int channels = d.info.output_components;
    d.row.resize(size_t(width) * size_t(channels));
    // Adobe's CMYK JPEGs store the inks inverted.
    const bool inverted = d.info.saw_Adobe_marker;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW samples = d.row.data();
        // Taken before the read, which advances output_scanline.
        const int y = int(d.info.output_scanline);
        if (jpeg_read_scanlines(&d.info, &samples, 1) != 1)
            return std::nullopt;
        auto* out = reinterpret_cast<quint32*>(rows + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* s = samples + size_t(x) * size_t(channels);
            quint32 r, g, b;
            if (cmyk) {
                // Both branches yield the light left over, 255 meaning no ink. Inverted samples c
                // = 200 and k = 128 give 200 * 128 / 255 = 100; the same inks stored plainly, 55
                // and 127, give 100 too.
                const int k = inverted ? s[3] : 255 - s[3];
                auto ink = [&](JSAMPLE c) { return quint32((inverted ? c : 255 - c) * k / 255); };
                r = ink(s[0]);
                g = ink(s[1]);
                b = ink(s[2]);
            } else {
                r = s[0];
                g = s[1];
                b = s[2];
            }
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    jpeg_finish_decompress(&d.info);
    return cmyk ? JpegColours::Inks : JpegColours::Rgb;
}

struct JpegEncode {
    jpeg_compress_struct info{};
    JpegError error{};
    std::vector<JSAMPLE> row;
    unsigned char* out = nullptr; // grown by libjpeg, freed by the caller
    unsigned long outSize = 0;
};

bool runEncode(JpegEncode& e, const unsigned char* rows, int width, int height, int stride, int quality) {
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.info);
    jpeg_mem_dest(&e.info, &e.out, &e.outSize);
    e.info.image_width = JDIMENSION(width);
    e.info.image_height = JDIMENSION(height);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets quality and sampling, so those are adjusted
    // afterwards.
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    // A logo's edges are sharp and its colours flat; halving the colour resolution would blur them.
    e.info.comp_info[0].h_samp_factor = 1;
    // By default the first component, luma, is sampled 2 by 2 against 1 by 1 for the others; equal
    // factors keep all three at full size.
    e.info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&e.info, TRUE);
    e.row.resize(size_t(width) * 3);
    while (e.info.next_scanline < e.info.image_height) {
        const auto* in =
            reinterpret_cast<const quint32*>(rows + size_t(e.info.next_scanline) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low 8 bits: 0xFF336699 >> 16 is 0xFF33, stored as 0x33.
            e.row[size_t(x) * 3] = JSAMPLE(in[x] >> 16);
            e.row[size_t(x) * 3 + 1] = JSAMPLE(in[x] >> 8);
            e.row[size_t(x) * 3 + 2] = JSAMPLE(in[x]);
        }
        JSAMPROW samples = e.row.data();
        jpeg_write_scanlines(&e.info, &samples, 1);
    }
    // Flushes the remaining data and sets the final out and outSize.
    jpeg_finish_compress(&e.info);
    return true;
}

// jpeg_std_error fills in every handler, so the two replacements must follow it.
void useQuietErrors(JpegError& error, jpeg_error_mgr*& manager) {
    manager = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    error.manager.emit_message = ignoreMessage;
}

} // namespace

std::optional<ImageFormat> imageFormatOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return ImageFormat::Png;
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF)
        return ImageFormat::Jpeg;
    return std::nullopt;
}

std::optional<PixelSize> declaredPixelSize(const QByteArray& bytes, ImageFormat format) {
    return format == ImageFormat::Png ? pngSize(bytes) : jpegSize(bytes);
}

// `width` and `height` must equal the file's own size, and `rows` must hold `height` rows of
// `stride` bytes.
std::optional<JpegColours> decodeJpeg(const QByteArray& bytes, unsigned char* rows, int width, int height,
                                      int stride) {
    JpegDecode d;
    useQuietErrors(d.error, d.info.err);
    const std::optional<JpegColours> colours = runDecode(d, bytes, rows, width, height, stride);
    jpeg_destroy_decompress(&d.info);
    return colours;
}

QByteArray encodeRgbJpeg(const unsigned char* rows, int width, int height, int stride, int quality) {
    JpegEncode e;
    useQuietErrors(e.error, e.info.err);
    QByteArray encoded;
    // Copied into the result only after a complete run, so a failed one returns an empty array.
    if (runEncode(e, rows, width, height, stride, quality))
        encoded = QByteArray(reinterpret_cast<const char*>(e.out), qsizetype(e.outSize));
    jpeg_destroy_compress(&e.info);
    std::free(e.out);
    return encoded;
}

} // namespace covenly::layout
